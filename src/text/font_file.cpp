// Loading the narration font: the picture checked like every picture, then
// its glyph grid counted before Allegro's grabber reads it.
#include "text/font_file.h"

#include <allegro.h>

#include <cstdio>

#include "base/console.h"
#include "lit/picture.h"

// The frame colour the grabber looks for: palette index 255 in an 8-bit
// picture, yellow otherwise, or, in a 32-bit picture with any alpha, the
// colour of the top left pixel.
static int frame_colour(BITMAP *bmp)
{
    const int depth = bitmap_color_depth(bmp);
    if (depth == 32)
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++)
                if (geta32(getpixel(bmp, x, y)))
                    return getpixel(bmp, 0, 0);
    if (depth == 8)
        return 255;
    return makecol_depth(depth, 255, 255, 0);
}

// The next cell from (x, y) on, row by row: a top left corner is a frame
// pixel with frame pixels to its right and below it and none diagonally
// inside; the cell's width runs along the top frame line and its height
// down the left one, while the line inside stays clear.  Pixels outside
// the picture read as -1 (getpixel's answer there), as in the grabber.
static bool next_glyph_cell(BITMAP *bmp, int frame, int *x, int *y, int *w, int *h)
{
    while (getpixel(bmp, *x, *y) != frame || getpixel(bmp, *x + 1, *y) != frame ||
           getpixel(bmp, *x, *y + 1) != frame || getpixel(bmp, *x + 1, *y + 1) == frame) {
        if (++*x >= bmp->w) {
            *x = 0;
            if (++*y >= bmp->h)
                return false;
        }
    }
    *w = 0;
    while (getpixel(bmp, *x + *w + 1, *y) == frame && getpixel(bmp, *x + *w + 1, *y + 1) != frame &&
           *x + *w + 1 <= bmp->w)
        ++*w;
    *h = 0;
    while (getpixel(bmp, *x, *y + *h + 1) == frame && getpixel(bmp, *x + 1, *y + *h + 1) != frame &&
           *y + *h + 1 <= bmp->h)
        ++*h;
    return true;
}

int count_glyph_cells(BITMAP *bmp)
{
    if (!bmp)
        return 0;
    const int frame = frame_colour(bmp);
    int x = 0, y = 0, w = 0, h = 0, cells = 0;
    // Each cell found has a width and a height of at least one; the search
    // goes on from its right frame line, the next cell's left one.
    while (next_glyph_cell(bmp, frame, &x, &y, &w, &h)) {
        cells++;
        x += w;
    }
    return cells;
}

static FONT *no_font(const char *file, const char *reason)
{
    std::fprintf(stderr, "cannot load the font %s: %s: the text strips stay dark\n", printable(file).c_str(), reason);
    std::fflush(stderr);
    return nullptr;
}

FONT *load_font_file(const char *file)
{
    if (!file)
        return no_font("(null)", "no file name");
    // As load_bitmap_font loads it: an 8-bit picture stays 8-bit (a
    // one-colour font), deeper ones take the screen's depth.
    int conversion = get_color_conversion();
    set_color_conversion(COLORCONV_MOST | COLORCONV_KEEP_TRANS);
    picture pic;
    char why[200];
    bool read = read_picture(file, FONT_MAX_W, FONT_MAX_H, &pic, why, (int)sizeof why);
    set_color_conversion(conversion);
    if (!read)
        return no_font(file, why);
    // The grabber takes its first glyph's height as the font's: with no cell
    // it would read a glyph that is not there.
    int cells = count_glyph_cells(pic.bmp);
    if (cells < FONT_GLYPHS) {
        if (cells == 0)
            std::snprintf(why, sizeof why, "not a glyph grid (no glyph cell framed in %s)",
                          bitmap_color_depth(pic.bmp) == 8 ? "palette colour 255" : "yellow");
        else
            std::snprintf(why, sizeof why, "the grid holds %d glyphs; the narration needs the %d from ' ' to '~'",
                          cells, (int)FONT_GLYPHS);
        release_picture(&pic);
        return no_font(file, why);
    }
    FONT *f = grab_font_from_bitmap(pic.bmp);
    release_picture(&pic);
    if (!f)
        return no_font(file, "out of memory");
    return f;
}
