// Fixture pictures, in-memory lit pictures and sprites, pixel comparisons.
#include "lit/fixtures.h"

#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "support/headless.h"

#include <allegro.h>

#include <cstdlib>

int write_bmp(const char *name, int w, int h, const pixel_painter &paint)
{
    return write_test_bmp(name, w, h, paint);
}

// The game's own blank builders; the sentinel colour (1, 2, 3) shows any
// pixel a renderer leaves unwritten.
hd_image *blank_image(int w, int h)
{
    hd_image *image = create_blank_hd(w, h);
    clear_to_color(image->overlay, makecol(1, 2, 3));
    return image;
}

hd_sprite *blank_sprite(int cols, int rows, int frames)
{
    hd_sprite *sprite = create_blank_sprite(cols, rows, frames);
    clear_to_color(sprite->lit_frame, makecol(1, 2, 3));
    return sprite;
}

unsigned next_random(unsigned *state)
{
    *state = *state * 1664525u + 1013904223u;
    // The lowest bit of the state merely alternates, as both constants are odd, so the weak low 8
    // bits are dropped, leaving 0 to 2^24 - 1.
    return *state >> 8;
}

void random_relief(unsigned seed, int w, int h, int stride, void *pixels_v, void *normals_v, int holes)
{
    texel *pixels = static_cast<texel *>(pixels_v);
    normal *normals = static_cast<normal *>(normals_v);
    unsigned state = seed;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            // Texels lie column by column: with stride 20, x 2 and y 3 is element 43.
            texel &t = pixels[x * stride + y];
            t.r = (unsigned char)next_random(&state);
            t.g = (unsigned char)next_random(&state);
            t.b = (unsigned char)next_random(&state);
            t.height = (unsigned char)(next_random(&state) % 256);
            // Testing holes first avoids a modulo by zero. Nonzero holes cost a fifth draw per
            // texel, so the same seed then gives other colours from the second texel on.
            if (holes && next_random(&state) % holes == 0)
                t.height = 0;
        }
    // A second pass, since each normal needs the heights right of and below it; the last column
    // and row keep the normals passed in.
    for (int x = 0; x + 1 < w; x++)
        for (int y = 0; y + 1 < h; y++)
            cross(pixels[(x + 1) * stride + y].height, pixels[x * stride + y + 1].height,
                  pixels[x * stride + y].height, &normals[x * stride + y]);
}

// Scans row by row over the size of a; x and y stay untouched when nothing differs.
bool first_difference(BITMAP *a, BITMAP *b, int *x, int *y)
{
    for (int j = 0; j < a->h; j++)
        for (int i = 0; i < a->w; i++)
            if (getpixel(a, i, j) != getpixel(b, i, j)) {
                *x = i;
                *y = j;
                return true;
            }
    return false;
}
