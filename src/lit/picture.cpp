// Checked loading of the BMP pictures behind lit pictures and lit sprites, the
// texels of a colour and bump pair, and the normals of a texel array.
#include "lit/picture.h"

#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

static void refuse(const char *who, const char *file, const char *reason)
{
    std::fprintf(stderr, "%s: cannot use \"%s\": %s\n", who, file, reason);
    std::fflush(stderr);
}

static unsigned get16(const unsigned char *p) { return p[0] | (p[1] << 8); }
static uint32_t get32(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Allegro's BMP reader believes the headers and does not notice a file that
// ends early: it hands back a picture filled with whatever it read past the
// end.  So the headers are read here first and the file must hold every row
// they announce.  Run-length compressed pictures cannot be checked that way
// and are refused (the game's pictures are uncompressed).
static bool check_bmp_file(const char *who, const char *file, int max_w, int max_h)
{
    errno = 0;
    FILE *f = std::fopen(file, "rb");
    if (!f) {
        refuse(who, file, errno ? std::strerror(errno) : "cannot be opened");
        return false;
    }
    unsigned char head[54];
    size_t got = std::fread(head, 1, sizeof head, f);
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    bool read_failed = std::ferror(f) != 0;
    std::fclose(f);
    if (read_failed || size < 0) {
        refuse(who, file, "cannot be read");
        return false;
    }
    if (got >= 2 && (head[0] != 'B' || head[1] != 'M')) {
        refuse(who, file, "not a BMP picture");
        return false;
    }
    if (got < 26 || (got < 54 && get32(head + 14) != 12)) {
        refuse(who, file, "truncated: the file ends inside its headers");
        return false;
    }
    uint32_t data_offset = get32(head + 10);
    uint32_t info_size = get32(head + 14);
    long long w, h;
    unsigned bits;
    uint32_t compression = 0;
    if (info_size == 12) {  // OS/2 header
        w = get16(head + 18);
        h = get16(head + 20);
        bits = get16(head + 24);
    } else {
        w = (int32_t)get32(head + 18);
        h = (int32_t)get32(head + 22);
        bits = get16(head + 28);
        compression = get32(head + 30);
    }
    if (h < 0)
        h = -h;  // rows stored top-down
    char reason[160];
    if (w <= 0 || h <= 0) {
        refuse(who, file, "the picture has no pixels");
        return false;
    }
    if (w > max_w || h > max_h) {
        std::snprintf(reason, sizeof reason, "the picture is %lldx%lld, larger than %dx%d", w, h, max_w,
                      max_h);
        refuse(who, file, reason);
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        refuse(who, file, "not a BMP picture (unknown pixel size)");
        return false;
    }
    if (compression != 0 && compression != 3) {
        refuse(who, file, "compressed BMP pictures are not supported");
        return false;
    }
    long long row_bytes = (w * bits + 31) / 32 * 4;
    long long needed = (long long)data_offset + row_bytes * h;
    if (data_offset < 14 + 12) {
        refuse(who, file, "not a BMP picture (damaged header)");
        return false;
    }
    if (needed > size) {
        std::snprintf(reason, sizeof reason, "truncated: %ld bytes, the picture needs %lld", size, needed);
        refuse(who, file, reason);
        return false;
    }
    return true;
}

bool load_picture(const char *who, const char *file, int max_w, int max_h, picture *out)
{
    std::memset(out, 0, sizeof *out);
    if (!file) {
        refuse(who, "(null)", "no file name");
        return false;
    }
    if (!check_bmp_file(who, file, max_w, max_h))
        return false;
    PALETTE pal;
    std::memset(pal, 0, sizeof pal);
    BITMAP *bmp = load_bmp(file, pal);
    if (!bmp) {
        refuse(who, file, "unreadable BMP picture");
        return false;
    }
    if (bmp->w > max_w || bmp->h > max_h || bmp->w <= 0 || bmp->h <= 0) {
        destroy_bitmap(bmp);
        refuse(who, file, "unreadable BMP picture (unexpected size)");
        return false;
    }
    out->bmp = bmp;
    for (int i = 0; i < 256; i++) {
        out->palette_rgb[i][0] = (unsigned char)_rgb_scale_6[pal[i].r & 63];
        out->palette_rgb[i][1] = (unsigned char)_rgb_scale_6[pal[i].g & 63];
        out->palette_rgb[i][2] = (unsigned char)_rgb_scale_6[pal[i].b & 63];
    }
    return true;
}

void release_picture(picture *pic)
{
    if (pic && pic->bmp) {
        destroy_bitmap(pic->bmp);
        pic->bmp = nullptr;
    }
}

bool load_picture_pair(const char *who, const char *colour_file, const char *bump_file, int max_w,
                       int max_h, picture *colour, picture *bump)
{
    if (!load_picture(who, bump_file, max_w, max_h, bump))
        return false;
    if (!load_picture(who, colour_file, max_w, max_h, colour)) {
        release_picture(bump);
        return false;
    }
    if (bump->bmp->w != colour->bmp->w || bump->bmp->h != colour->bmp->h) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "the bump picture is %dx%d but the colour picture \"%s\" is %dx%d",
                      bump->bmp->w, bump->bmp->h, colour_file, colour->bmp->w, colour->bmp->h);
        refuse(who, bump_file, reason);
        release_picture(colour);
        release_picture(bump);
        return false;
    }
    return true;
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
