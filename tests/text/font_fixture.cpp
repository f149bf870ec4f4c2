// The test font: a row of glyph cells in the grid format load_bitmap_font
// reads, as an 8-bit picture so that it is a one-colour font.
#include "text/font_fixture.h"

#include <allegro.h>

bool test_glyph_ink(int c, int x, int y)
{
    if (c == ' ')
        return false;
    // A frame with a varying notch, so letters have inner and outer edges.
    bool frame = x == 0 || y == 0 || x == TEST_GLYPH_W - 1 || y == TEST_GLYPH_H - 1;
    bool notch = x == 1 + c % 3 && y >= 2 + c % 4 && y < 6;
    bool dot = x == 2 && y == 4 && c % 2 == 0;
    return (frame && !notch) || dot;
}

int test_glyph_width(int c) { return c == ' ' ? 3 : TEST_GLYPH_W; }

FONT *make_test_font(const char *file)
{
    int w = 1;
    for (int c = TEST_FIRST_CHAR; c <= TEST_LAST_CHAR; c++)
        w += test_glyph_width(c) + 1;
    const int h = TEST_GLYPH_H + 2;
    // An 8-bit picture: index 255 frames the cells, 0 is the transparent
    // background, 1 the ink.  Allegro makes that a one-colour font, which
    // textout draws in the colour it is given.
    BITMAP *bmp = create_bitmap_ex(8, w, h);
    PALETTE pal;
    for (int i = 0; i < 256; i++)
        pal[i].r = pal[i].g = pal[i].b = 0;
    pal[0].r = pal[0].b = 63;  // pink
    pal[1].r = 5;
    pal[1].g = 50;
    pal[1].b = 10;
    pal[255].r = pal[255].g = 63;  // yellow
    clear_to_color(bmp, 255);
    int left = 1;
    for (int c = TEST_FIRST_CHAR; c <= TEST_LAST_CHAR; c++) {
        for (int x = 0; x < test_glyph_width(c); x++)
            for (int y = 0; y < TEST_GLYPH_H; y++)
                putpixel(bmp, left + x, 1 + y, test_glyph_ink(c, x, y) ? 1 : 0);
        left += test_glyph_width(c) + 1;
    }
    save_bmp(file, bmp, pal);
    destroy_bitmap(bmp);
    return load_bitmap_font(file, nullptr, nullptr);
}
