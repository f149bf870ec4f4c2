// The arithmetic of one light on one texel, done for a whole column of texels
// at a time, and the writing of lit columns into bitmaps.  See lighting.h for
// the formula; everything here gives the same bits as that formula.
#include "lit/lighting.h"

#include <allegro.h>

#include <cmath>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "write_lit_column reads a texel's r, g, b, height as the bytes of one word");
static_assert(sizeof(texel) == 4 && sizeof(normal) == 8, "texel and normal are packed records");

// Four lanes of the same arithmetic.  Every lane does exactly the 32-bit
// operation the scalar formula does (IEEE division and square root are exact
// in vector form too, and -ffp-contract=off keeps multiply and add apart).
typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));

static inline v4f load4(const float *p)
{
    v4f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

static inline void store4(float *p, v4f v) { std::memcpy(p, &v, sizeof v); }

static inline v4f splat(float f) { return v4f{f, f, f, f}; }

static inline v4f clamp_unit4(v4f t)
{
    const v4f zero = splat(0.0f), one = splat(1.0f);
    t = t > zero ? t : zero;  // NaN fails the test and becomes 0, as in clamp_unit
    return t < one ? t : one;
}

float light_term(int dx, int dy, float strength, float nx, float ny)
{
    float fdx = (float)dx, fdy = (float)dy;
    float d = std::sqrt(fdx * fdx + fdy * fdy);
    if (d == 0.0f)
        return 0.0f;  // a light on the texel itself has no direction
    float e = -((fdx / d) * nx + (fdy / d) * ny);
    e = e * ((12.0f / d) * strength);
    return clamp_unit(e - 1.0f);
}

// The direction of a light seen from a texel, and the factor 12 / d, depend
// only on the two integer offsets.  Instead of a square root and three
// divisions per light and texel, they are worked out once per offset (with the
// very same operations) and kept here.  Row |dx| holds, for each
// q = texel row - light row in DIR_Q_MIN .. DIR_Q_MIN + DIR_Q_COUNT - 1 (so
// dy = -q): a = |dx| / d, b = dy / d, k = 12 / d, all zero for d = 0.  The sign
// of dx is put back by multiplying a by -1, which is exact, as is rounding a
// negated quotient (dx / d = -(|dx| / d)).  Offsets outside the table take the
// plain formula.  A row is filled the first time it is needed.
enum { DIR_COLUMNS = 640, DIR_Q_MIN = -128, DIR_Q_COUNT = 256 };

struct direction_row {
    float a[DIR_Q_COUNT], b[DIR_Q_COUNT], k[DIR_Q_COUNT];
};

static direction_row direction_rows[DIR_COLUMNS];
static bool direction_filled[DIR_COLUMNS];

static const direction_row &direction_for(int adx)
{
    direction_row &row = direction_rows[adx];
    if (!direction_filled[adx]) {
        for (int i = 0; i < DIR_Q_COUNT; i++) {
            float fdx = (float)adx, fdy = (float)-(i + DIR_Q_MIN);
            float d = std::sqrt(fdx * fdx + fdy * fdy);
            if (d == 0.0f) {
                row.a[i] = row.b[i] = row.k[i] = 0.0f;
            } else {
                row.a[i] = fdx / d;
                row.b[i] = fdy / d;
                row.k[i] = 12.0f / d;
            }
        }
        direction_filled[adx] = true;
    }
    return row;
}

void add_light_column(int dx, int dy0, float strength, const float *nx, const float *ny,
                      int rows, float *sum)
{
    int table_lo = rows, table_hi = rows;  // rows lit from the table
    if (dx > -DIR_COLUMNS && dx < DIR_COLUMNS) {
        long long lo = (long long)dy0 + DIR_Q_MIN;
        long long hi = lo + DIR_Q_COUNT;
        table_lo = (int)(lo < 0 ? 0 : lo > rows ? rows : lo);
        table_hi = (int)(hi < table_lo ? table_lo : hi > rows ? rows : hi);
    }
    for (int r = 0; r < table_lo; r++)
        sum[r] += light_term(dx, dy0 - r, strength, nx[r], ny[r]);
    if (table_lo < table_hi) {
        const direction_row &row = direction_for(dx < 0 ? -dx : dx);
        const float sign = dx < 0 ? -1.0f : 1.0f;
        const int offset = -dy0 - DIR_Q_MIN;  // table index of row r is r + offset
        int r = table_lo;
        for (; r + 4 <= table_hi; r += 4) {
            int i = r + offset;
            v4f a = load4(row.a + i) * sign;
            v4f e = -(a * load4(nx + r) + load4(row.b + i) * load4(ny + r));
            e = e * (load4(row.k + i) * strength);
            store4(sum + r, load4(sum + r) + clamp_unit4(e - 1.0f));
        }
        for (; r < table_hi; r++) {
            int i = r + offset;
            float a = row.a[i] * sign;
            float e = -(a * nx[r] + row.b[i] * ny[r]);
            e = e * (row.k[i] * strength);
            sum[r] += clamp_unit(e - 1.0f);
        }
    }
    for (int r = table_hi; r < rows; r++)
        sum[r] += light_term(dx, dy0 - r, strength, nx[r], ny[r]);
}

void split_normals(const normal *src, int rows, float *nx, float *ny)
{
    for (int r = 0; r < rows; r++) {
        nx[r] = src[r].nx;
        ny[r] = src[r].ny;
    }
}

unsigned pack_rgb32(int r, int g, int b)
{
    return ((unsigned)r << _rgb_r_shift_32) | ((unsigned)g << _rgb_g_shift_32) |
           ((unsigned)b << _rgb_b_shift_32);
}

bool direct_32bit(BITMAP *bmp)
{
    return bmp && is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 32 && get_color_depth() == 32;
}

// One channel: c / 255 as a 32-bit float, times L, times 255, truncated.
static inline int lit_channel(int c, float light) { return (int)((float)c / 255.0f * light * 255.0f); }

void write_lit_column(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sum, int rows)
{
    if (!bmp || rows <= 0)
        return;
    if (!direct_32bit(bmp)) {
        for (int r = 0; r < rows; r++) {
            const texel &t = pixels[r];
            float light = sum ? clamp_unit(sum[r]) : 0.0f;
            int colour = t.height == 0 ? makecol(255, 0, 255)
                                       : makecol(lit_channel(t.r, light), lit_channel(t.g, light),
                                                 lit_channel(t.b, light));
            putpixel(bmp, bx, by0 + r, colour);
        }
        return;
    }
    // putpixel's clipping: the clipping rectangle, and never outside the bitmap.
    int left = bmp->clip ? bmp->cl : 0, right = bmp->clip ? bmp->cr : bmp->w;
    int top = bmp->clip ? bmp->ct : 0, bottom = bmp->clip ? bmp->cb : bmp->h;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (right > bmp->w)
        right = bmp->w;
    if (bottom > bmp->h)
        bottom = bmp->h;
    if (bx < left || bx >= right)
        return;
    int r_lo = top - by0, r_hi = bottom - by0;
    if (r_lo < 0)
        r_lo = 0;
    if (r_hi > rows)
        r_hi = rows;

    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    const int mask = (int)pack_rgb32(255, 0, 255);
    const v4i mask4 = {mask, mask, mask, mask};
    const v4i byte = {0xFF, 0xFF, 0xFF, 0xFF};
    const v4i zero_i = {0, 0, 0, 0};
    int r = r_lo;
    for (; r + 4 <= r_hi; r += 4) {
        v4i t;
        std::memcpy(&t, pixels + r, sizeof t);
        v4f light = sum ? clamp_unit4(load4(sum + r)) : splat(0.0f);
        v4f red = __builtin_convertvector(t & byte, v4f) / 255.0f;
        v4f green = __builtin_convertvector((t >> 8) & byte, v4f) / 255.0f;
        v4f blue = __builtin_convertvector((t >> 16) & byte, v4f) / 255.0f;
        // The conversion to int truncates toward zero, as a C cast does.
        v4i cr = __builtin_convertvector(red * light * 255.0f, v4i);
        v4i cg = __builtin_convertvector(green * light * 255.0f, v4i);
        v4i cb = __builtin_convertvector(blue * light * 255.0f, v4i);
        v4i colour = (cr << rs) | (cg << gs) | (cb << bs);
        colour = ((t >> 24) & byte) == zero_i ? mask4 : colour;
        for (int k = 0; k < 4; k++)
            ((uint32_t *)bmp->line[by0 + r + k])[bx] = (uint32_t)colour[k];
    }
    for (; r < r_hi; r++) {
        const texel &t = pixels[r];
        float light = sum ? clamp_unit(sum[r]) : 0.0f;
        unsigned colour = t.height == 0 ? (unsigned)mask
                                        : pack_rgb32(lit_channel(t.r, light), lit_channel(t.g, light),
                                                     lit_channel(t.b, light));
        ((uint32_t *)bmp->line[by0 + r])[bx] = colour;
    }
}
