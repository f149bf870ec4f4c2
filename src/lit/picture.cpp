// Colour and bump picture pairs for the lit pictures and lit sprites (each
// picture read by the checked BMP reader), the texels of a pair, and the
// normals of a texel array.
#include "lit/picture.h"

#include <allegro.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/console.h"

bool load_picture_pair(const char *who, const char *colour_file, const char *bump_file, int max_w,
                       int max_h, picture *colour, picture *bump)
{
    if (!load_picture(who, bump_file, max_w, max_h, bump))
        return false;
    if (colour_file && bump_file && std::strcmp(colour_file, bump_file) == 0) {
        *colour = *bump;
        return true;
    }
    if (!load_picture(who, colour_file, max_w, max_h, colour)) {
        release_picture(bump);
        return false;
    }
    if (bump->bmp->w != colour->bmp->w || bump->bmp->h != colour->bmp->h) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "the bump picture is %dx%d but the colour picture \"%s\" is %dx%d",
                      bump->bmp->w, bump->bmp->h, printable(colour_file).c_str(), colour->bmp->w, colour->bmp->h);
        say_cannot_use(who, bump_file, reason);
        release_picture(colour);
        release_picture(bump);
        return false;
    }
    return true;
}

void release_picture_pair(picture *colour, picture *bump)
{
    if (bump->bmp == colour->bmp)
        bump->bmp = nullptr;
    release_picture(colour);
    release_picture(bump);
}

// Red, green and blue of one pixel, in the picture's own pixel format.
static void picture_rgb(const picture *pic, int x, int y, int *r, int *g, int *b)
{
    BITMAP *bmp = pic->bmp;
    int depth = bitmap_color_depth(bmp);
    int c = getpixel(bmp, x, y);
    if (depth == 8) {
        *r = pic->palette_rgb[c & 255][0];
        *g = pic->palette_rgb[c & 255][1];
        *b = pic->palette_rgb[c & 255][2];
        return;
    }
    *r = getr_depth(depth, c);
    *g = getg_depth(depth, c);
    *b = getb_depth(depth, c);
}

void fill_texels(const picture *colour, const picture *bump, texel *pixels, int stride)
{
    const int w = colour->bmp->w, h = colour->bmp->h;
    BITMAP *cb = colour->bmp, *bb = bump->bmp;
    if (bitmap_color_depth(cb) == 32 && is_memory_bitmap(cb) && bitmap_color_depth(bb) == 32 &&
        is_memory_bitmap(bb)) {
        // The usual case (pictures converted to the game's 32-bit depth on
        // loading): whole rows, channels taken with the bitmap's own shifts.
        const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
        for (int y = 0; y < h; y++) {
            const uint32_t *crow = (const uint32_t *)cb->line[y];
            const uint32_t *brow = (const uint32_t *)bb->line[y];
            for (int x = 0; x < w; x++) {
                texel &t = pixels[x * stride + y];
                t.r = (unsigned char)(crow[x] >> rs);
                t.g = (unsigned char)(crow[x] >> gs);
                t.b = (unsigned char)(crow[x] >> bs);
                t.height = (unsigned char)(brow[x] >> rs);
            }
        }
        return;
    }
    // Any other pixel format, one pixel at a time.  Each texel is written
    // once, so the order does not change the result.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int r, g, b, height, unused_g, unused_b;
            picture_rgb(colour, x, y, &r, &g, &b);
            picture_rgb(bump, x, y, &height, &unused_g, &unused_b);
            texel &t = pixels[x * stride + y];
            t.r = (unsigned char)r;
            t.g = (unsigned char)g;
            t.b = (unsigned char)b;
            t.height = (unsigned char)height;
        }
}

// cross() depends on the two height differences only, and each of its two
// factors on one of them: the slope s = (a - c) / 200 and the root
// sqrt(|1 - s*s|).  Both are kept for the 511 possible differences, computed
// with the same operations as cross(), so a normal costs two multiplications.
static float slope_of[511], root_of[511];
static bool slopes_filled = false;

static void fill_slopes()
{
    for (int i = 0; i < 511; i++) {
        float s = (float)(i - 255) / 200.0f;
        slope_of[i] = s;
        root_of[i] = std::sqrt(std::fabs(1.0f - s * s));
    }
    slopes_filled = true;
}

void fill_normals(const texel *pixels, int w, int h, int stride, normal *normals)
{
    if (!slopes_filled)
        fill_slopes();
    for (int x = 0; x < w - 1; x++) {
        const texel *col = pixels + x * stride;
        const texel *right = col + stride;
        normal *out = normals + x * stride;
        for (int y = 0; y < h - 1; y++) {
            int c = col[y].height;
            int sx = right[y].height - c + 255;
            int sy = col[y + 1].height - c + 255;
            out[y].nx = slope_of[sx] * root_of[sy];
            out[y].ny = slope_of[sy] * root_of[sx];
        }
    }
}

void clear_unfilled(texel *pixels, normal *normals, int w, int h, int cols, int stride)
{
    for (int x = 0; x < cols; x++) {
        int texels_from = x < w ? h : 0;
        int normals_from = x < w - 1 && h > 0 ? h - 1 : 0;
        if (texels_from < stride)
            std::memset(pixels + (size_t)x * stride + texels_from, 0, (size_t)(stride - texels_from) * sizeof(texel));
        if (normals_from < stride)
            std::memset(normals + (size_t)x * stride + normals_from, 0,
                        (size_t)(stride - normals_from) * sizeof(normal));
    }
}
