// Lit colours in lanes and their way into bitmaps: what the column lighting
// (lighting.cpp) and write_lit_column (column_output.cpp) share.  Private to
// src/lit.  The functions declared here are column_output.cpp's.
#ifndef GLOWMITES_LIT_OUTPUT_LANES_H
#define GLOWMITES_LIT_OUTPUT_LANES_H

#include <allegro.h>

#include <cstdint>
#include <cstring>

#include "lit/lanes.h"

struct texel;

// A column is worked in segments of at most this many rows (a sprite column's
// full height), with the sums and colours of a segment held on the stack.
enum { SEGMENT_ROWS = 256 };

// How the 32-bit colours are packed (makecol's shifts) and the mask colour.
struct colour_packing {
    int rs, gs, bs;
    uint32_t mask;
};

colour_packing packing_32();

// Where the texels of a run go: into a 32-bit memory bitmap directly (rows
// r_lo .. r_hi - 1 of columns c_lo .. c_hi - 1, the rest clipped away as
// putpixel clips), or through put_slow (makecol and putpixel).
struct run_output {
    BITMAP *bmp;
    int bx, by;
    bool direct;
    int c_lo, c_hi, r_lo, r_hi;
};

// Where a run of `columns` x `rows` texels lands in bmp at (bx, by): a 32-bit
// memory bitmap is written directly, inside its clipping rectangle (and never
// outside the bitmap), as putpixel would write.
run_output output_for(BITMAP *bmp, int bx, int by, int columns, int rows);

// Writes one column of lit texels into any other bitmap: makecol and
// putpixel, which clips.
void put_slow(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sums, int rows);

// c / 255 for a channel c of 0..255, without a division: c * 257 / 65536 is
// exact, and adding c times the rest of 1 / 255 rounds to the very quotient
// (tests/lit checks all 256 channels, and every step of trunc(c/255*L*255)
// over L).
static const float CHANNEL_HIGH = 0x1.01p-8f;
static const float CHANNEL_LOW = 0x1.010102p-24f;

// The colours of W texels lit by L (already clamped): the mask colour at
// height 0, else each channel trunc((c / 255) * L * 255).
template <int W>
LANES_INLINE void colour_lanes(const typename lanes<W>::u &t, const typename lanes<W>::f &light,
                               const colour_packing &p, typename lanes<W>::u &out)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::i I;
    typedef typename lanes<W>::u U;
    V r = __builtin_convertvector((I)(t & 0xFFu), V);
    V g = __builtin_convertvector((I)((t >> 8) & 0xFFu), V);
    V b = __builtin_convertvector((I)((t >> 16) & 0xFFu), V);
    r = r * CHANNEL_HIGH + r * CHANNEL_LOW;
    g = g * CHANNEL_HIGH + g * CHANNEL_LOW;
    b = b * CHANNEL_HIGH + b * CHANNEL_LOW;
    U cr = (U)__builtin_convertvector(r * light * 255.0f, I);
    U cg = (U)__builtin_convertvector(g * light * 255.0f, I);
    U cb = (U)__builtin_convertvector(b * light * 255.0f, I);
    out = (cr << p.rs) | (cg << p.gs) | (cb << p.bs);
    mask_transparent_lanes(t >> 24, p.mask, out);
}

// ---- tiles: T columns of colours written T rows at a time ------------------------

// Turns T rows of T lanes into T columns (a tile of colours worked column by
// column, written row by row).
template <class U> LANES_INLINE void transpose_tile(U (&v)[4])
{
    typedef typename lanes<4>::i I;
    const U t0 = shuffle_lanes(v[0], v[1], I{0, 4, 1, 5}), t1 = shuffle_lanes(v[0], v[1], I{2, 6, 3, 7});
    const U t2 = shuffle_lanes(v[2], v[3], I{0, 4, 1, 5}), t3 = shuffle_lanes(v[2], v[3], I{2, 6, 3, 7});
    v[0] = shuffle_lanes(t0, t2, I{0, 1, 4, 5});
    v[1] = shuffle_lanes(t0, t2, I{2, 3, 6, 7});
    v[2] = shuffle_lanes(t1, t3, I{0, 1, 4, 5});
    v[3] = shuffle_lanes(t1, t3, I{2, 3, 6, 7});
}

template <class U> LANES_INLINE void transpose_tile(U (&v)[8])
{
    // Written out in full, so that the compiler keeps every step in registers.
    typedef typename lanes<8>::i I;
    const I lo = {0, 8, 1, 9, 4, 12, 5, 13}, hi = {2, 10, 3, 11, 6, 14, 7, 15};
    const I pair_lo = {0, 1, 8, 9, 4, 5, 12, 13}, pair_hi = {2, 3, 10, 11, 6, 7, 14, 15};
    const I half_lo = {0, 1, 2, 3, 8, 9, 10, 11}, half_hi = {4, 5, 6, 7, 12, 13, 14, 15};
    const U t0 = shuffle_lanes(v[0], v[1], lo), t1 = shuffle_lanes(v[0], v[1], hi);
    const U t2 = shuffle_lanes(v[2], v[3], lo), t3 = shuffle_lanes(v[2], v[3], hi);
    const U t4 = shuffle_lanes(v[4], v[5], lo), t5 = shuffle_lanes(v[4], v[5], hi);
    const U t6 = shuffle_lanes(v[6], v[7], lo), t7 = shuffle_lanes(v[6], v[7], hi);
    const U u0 = shuffle_lanes(t0, t2, pair_lo), u1 = shuffle_lanes(t0, t2, pair_hi);
    const U u2 = shuffle_lanes(t1, t3, pair_lo), u3 = shuffle_lanes(t1, t3, pair_hi);
    const U u4 = shuffle_lanes(t4, t6, pair_lo), u5 = shuffle_lanes(t4, t6, pair_hi);
    const U u6 = shuffle_lanes(t5, t7, pair_lo), u7 = shuffle_lanes(t5, t7, pair_hi);
    v[0] = shuffle_lanes(u0, u4, half_lo);
    v[4] = shuffle_lanes(u0, u4, half_hi);
    v[1] = shuffle_lanes(u1, u5, half_lo);
    v[5] = shuffle_lanes(u1, u5, half_hi);
    v[2] = shuffle_lanes(u2, u6, half_lo);
    v[6] = shuffle_lanes(u2, u6, half_hi);
    v[3] = shuffle_lanes(u3, u7, half_lo);
    v[7] = shuffle_lanes(u3, u7, half_hi);
}

// The first n (less than T) colours of a row of a tile: a group of fewer
// than T columns (a run's last) goes a row at a time too.
template <class U> LANES_INLINE void store_first(uint32_t *to, const U &v, int n)
{
    uint32_t colours[sizeof v / sizeof(uint32_t)];
    store_lanes(colours, v);
    int i = 0;
    if (n & 4) {
        std::memcpy(to, colours, 4 * sizeof(uint32_t));
        i = 4;
    }
    if (n & 2) {
        std::memcpy(to + i, colours + i, 2 * sizeof(uint32_t));
        i += 2;
    }
    if (n & 1)
        to[i] = colours[i];
}

// Writes the colours of T adjacent columns c0 .. c0 + n - 1 (tile[c - c0]) into
// a 32-bit memory bitmap, rows r_lo .. r_hi - 1.  A group wholly inside the
// clipped columns goes a row at a time (a short one storing only its own n
// columns of each row), the rest texel by texel.
template <int T>
LANES_INLINE void put_group(const run_output &o, int c0, int n, uint32_t (&tile)[T][SEGMENT_ROWS + T])
{
    typedef typename lanes<T>::u U;
    unsigned char *const *lines = o.bmp->line;
    const int bx = o.bx + c0, by = o.by, r_lo = o.r_lo, r_hi = o.r_hi;
    if (c0 >= o.c_lo && c0 + n <= o.c_hi) {
        for (int r = r_lo; r < r_hi; r += T) {
            // Unrolled, so that the tile stays in registers.
            U v[T];
#pragma GCC unroll 8
            for (int k = 0; k < T; k++)
                load_lanes(v[k], &tile[k][r]);
            transpose_tile(v);
            const int m = r_hi - r;
#pragma GCC unroll 8
            for (int k = 0; k < T; k++)
                if (k < m) {
                    if (n == T)
                        store_lanes((uint32_t *)lines[by + r + k] + bx, v[k]);
                    else
                        store_first((uint32_t *)lines[by + r + k] + bx, v[k], n);
                }
        }
        return;
    }
    const int from = c0 > o.c_lo ? c0 : o.c_lo, to = c0 + n < o.c_hi ? c0 + n : o.c_hi;
    for (int c = from; c < to; c++)
        for (int r = r_lo; r < r_hi; r++)
            ((uint32_t *)lines[by + r])[o.bx + c] = tile[c - c0][r];
}

#endif
