// A tiny bitmap font in Allegro's grid format, written and loaded by the
// tests, so that text lines can be typed without the game's assets.
#ifndef GLOWMITES_TESTS_TEXT_FONT_FIXTURE_H
#define GLOWMITES_TESTS_TEXT_FONT_FIXTURE_H

struct FONT;

enum { TEST_GLYPH_H = 9, TEST_GLYPH_W = 5, TEST_FIRST_CHAR = 32, TEST_LAST_CHAR = 90 };

// Glyph ink of character c (32 .. 90) at (x, y) of its cell; the space has
// none and is 3 wide, every other glyph is TEST_GLYPH_W wide.
bool test_glyph_ink(int c, int x, int y);
int test_glyph_width(int c);

// Writes the font picture to `file` and loads it with load_bitmap_font.
FONT *make_test_font(const char *file);

#endif
