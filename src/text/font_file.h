// The narration font: "font.bmp" read as a checked picture and checked as a
// glyph grid before Allegro's font grabber, which trusts its picture, reads
// it.
#ifndef GLOWMITES_TEXT_FONT_FILE_H
#define GLOWMITES_TEXT_FONT_FILE_H

struct BITMAP;
struct FONT;

// The largest font picture read (the game's own is about 100 x 90), and the
// glyphs a font must have: printable ASCII, from the space to '~', which the
// narration is written in.
enum { FONT_MAX_W = 1024, FONT_MAX_H = 1024, FONT_GLYPHS = 95 };

// Loads a font in Allegro's grid format (see load_bitmap_font: glyph cells
// framed by yellow lines, 255,255,0, in a 15 to 32-bit picture, by palette
// index 255 in an 8-bit one), giving the same font as load_bitmap_font does
// for a good file.  The picture is read by the checked picture loader (any
// BMP form it reads), then must hold at least FONT_GLYPHS cells.  A missing,
// damaged or unusable file gives null and one line on standard error that
// names the file and the reason; the text strips then stay dark.
FONT *load_font_file(const char *file);

// The glyph cells Allegro's grabber finds in bmp, found the same way.
int count_glyph_cells(BITMAP *bmp);

#endif
