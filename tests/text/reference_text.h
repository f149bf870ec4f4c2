// A plain, obviously correct render_text: pixel by pixel, scalar 32-bit
// floats in the written order, makecol and putpixel.  The game's render_text
// must give the very same pixels.
#ifndef GLOWMITES_TESTS_TEXT_REFERENCE_TEXT_H
#define GLOWMITES_TESTS_TEXT_REFERENCE_TEXT_H

struct text_line;

void reference_render_text(text_line *line);

#endif
