// The candle search as first written: every pixel's brightness worked out in
// turn, every previewed pixel read with getpixel and written with putpixel.
#include "camera/reference_finder.h"

#include <allegro.h>

#include "state/state.h"

// One channel of a previewed frame pixel: brightened by half the camera
// pixel's brightness and held at full.
static int brighten(int c, float a)
{
    float t = (float)c / 255.0f + a * 0.5f;
    if (t > 1.0f)
        t = 1.0f;
    return (int)(t * 255.0f);
}

// Brightens frame pixel (column, row) by a camera pixel of brightness v.
// Camera column 160 lands on column -1: off the frame, like everything that
// is not on it.
static void preview_pixel(int column, int row, float v)
{
    BITMAP *page = active_page;
    if (!page || column < 0 || column >= page->w || row < 0 || row >= page->h)
        return;
    float a = v / 255.0f;
    int depth = bitmap_color_depth(page);
    int c = getpixel(page, column, row);
    int r = brighten(getr_depth(depth, c), a);
    int g = brighten(getg_depth(depth, c), a);
    int b = brighten(getb_depth(depth, c), a);
    putpixel(page, column, row, makecol_depth(depth, r, g, b));
}

void reference_find_candle_in(const unsigned char *data, size_t bytes)
{
    candlesize = 0;
    if (!data)
        return;

    int found = 0;
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    // x counts the pixel just read, so a row's pixels are numbered 1..160;
    // it wraps to 0 after the 160th.
    int x = 0, y = 0;
    for (size_t i = 0; i + 3 <= bytes; i += 3) {
        x = x + 1;
        int sum = data[i] + data[i + 1] + data[i + 2];
        // Cube brightness: only near-white pixels count.  b above 200 means
        // a channel sum of 707 or more; v above 100 a sum of 560 or more.
        float f = (float)sum / 765.0f;
        float v = f * f * f * 255.0f;
        int b = (int)v;
        // The flame is looked for only in the camera rows that face the
        // level view (frame rows 21..99), never behind the text strips.
        if (b > 200 && y > 20 && y <= 99) {
            if (!found) {
                min_x = max_x = x;
                min_y = max_y = y;
                found = 1;
            } else {
                if (x < min_x)
                    min_x = x;
                if (x > max_x)
                    max_x = x;
                if (y < min_y)
                    min_y = y;
                if (y > max_y)
                    max_y = y;
            }
            candlesize++;
        }
        // The camera looks at the player: mirror it, so the flame moves
        // on the screen the way the hand moves.
        if (v > 100.0f)
            preview_pixel(159 - x, y, v);
        if (x > 159) {
            y = y + 1;
            x = 0;
        }
    }

    // The centre of the flame's box, halved in whole pixels, mirrored;
    // camera rows 20..99 are level rows 0..79.  No flame: the pointer stays
    // where the flame was last seen.
    if (found) {
        fmx = (float)((159 - (min_x + max_x) / 2) + scroll);
        fmy = (float)((min_y + max_y) / 2 - 20);
    }
}
