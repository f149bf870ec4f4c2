// The writing of lit colours into bitmaps: write_lit_column on every vector
// width, and the pieces the column lighting shares with it (output_lanes.h):
// the colour packing, where a run lands in a bitmap, and the slow way in.
#include "lit/column_output.h"

#include <allegro.h>

#include <cstdint>
#include <cstring>

#include "lit/clamp_unit.h"
#include "lit/lighting_paths.h"
#include "lit/output_lanes.h"
#include "lit/texel.h"

// The shifts are read from Allegro on every call, and nothing is masked, so each channel must
// already be 0..255: a larger value would spill into the bits of its neighbour.
unsigned pack_rgb32(int r, int g, int b)
{
    return ((unsigned)r << _rgb_r_shift_32) | ((unsigned)g << _rgb_g_shift_32) |
           ((unsigned)b << _rgb_b_shift_32);
}

// The depth in force has to be 32 as well as the bitmap's own, because put_slow packs with
// makecol, which follows the depth in force; both ways in must give the same pixel value.
bool direct_32bit(BITMAP *bmp)
{
    return bmp && is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 32 && get_color_depth() == 32;
}

colour_packing packing_32()
{
    return colour_packing{_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, (uint32_t)pack_rgb32(255, 0, 255)};
}

// One channel: c / 255 as a 32-bit float, times L, times 255, truncated.
static inline int lit_channel(int c, float light) { return (int)((float)c / 255.0f * light * 255.0f); }

// The way in for bitmaps that direct_32bit turns down: putpixel copes with the bitmap's type and
// does the clipping, so all rows are handed over.
void put_slow(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sums, int rows)
{
    for (int r = 0; r < rows; r++) {
        const texel &t = pixels[r];
        float light = clamp_unit(sums[r]);
        // Height 0 marks a texel with nothing to show: it gets magenta, Allegro's mask colour,
        // whatever its light.
        int colour = t.height == 0 ? makecol(255, 0, 255)
                                   : makecol(lit_channel(t.r, light), lit_channel(t.g, light),
                                             lit_channel(t.b, light));
        putpixel(bmp, bx, by0 + r, colour);
    }
}

// Finds which part of a columns x rows run at (bx, by) may be written, as half-open ranges counted
// from the run's own corner. A run that is not direct keeps its full ranges.
run_output output_for(BITMAP *bmp, int bx, int by, int columns, int rows)
{
    run_output o = {bmp, bx, by, direct_32bit(bmp), 0, columns, 0, rows};
    if (!o.direct)
        return o;
    // Held in long long so that the subtractions below cannot overflow for a far-off bx or by.
    long long left = bmp->clip ? bmp->cl : 0, right = bmp->clip ? bmp->cr : bmp->w;
    long long top = bmp->clip ? bmp->ct : 0, bottom = bmp->clip ? bmp->cb : bmp->h;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    // Direct writes go through bmp->line unchecked, so the range is held to the bitmap even where
    // clipping is off or set wider.
    if (right > bmp->w)
        right = bmp->w;
    if (bottom > bmp->h)
        bottom = bmp->h;
    long long c_lo = left - bx, c_hi = right - bx, r_lo = top - by, r_hi = bottom - by;
    // With left 0, bx -3 and 8 columns, c_lo is 3 and c_hi 8. With right 640 and bx 700, c_hi
    // would be -60 and is raised to c_lo, which leaves an empty range.
    o.c_lo = (int)(c_lo < 0 ? 0 : c_lo > columns ? columns : c_lo);
    o.c_hi = (int)(c_hi < o.c_lo ? o.c_lo : c_hi > columns ? columns : c_hi);
    o.r_lo = (int)(r_lo < 0 ? 0 : r_lo > rows ? rows : r_lo);
    o.r_hi = (int)(r_hi < o.r_lo ? o.r_lo : r_hi > rows ? rows : r_hi);
    return o;
}

// ---- write_lit_column on every width -------------------------------------------------

// The colours of rows 0 .. rows-1 (at most SEGMENT_ROWS) lit by
// clamp_unit(sum[r]) (0 for a null sum), into colours[] of SEGMENT_ROWS.
template <int W>
LANES_INLINE void colour_rows(const texel *pixels, const float *sum, int rows, const colour_packing &p,
                              uint32_t *colours)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::u U;
    for (int r0 = 0; r0 < rows; r0 += W) {
        const int n = rows - r0 < W ? rows - r0 : W;
        U t = {};
        V light = {};
        if (n == W) {
            load_lanes(t, pixels + r0);
            if (sum)
                load_lanes(light, sum + r0);
        } else {
            // The last block copies only the n rows left, so nothing past the inputs is read, and
            // the other lanes stay zero.
            std::memcpy(&t, pixels + r0, n * sizeof(texel));
            if (sum)
                std::memcpy(&light, sum + r0, n * sizeof(float));
        }
        clamp_lanes(light);
        U colour;
        colour_lanes<W>(t, light, p, colour);
        // Stores all W lanes even for a short block: 10 rows at width 8 write colours[0..15], so
        // the buffer needs that room.
        store_lanes(colours + r0, colour);
    }
}

typedef void (*colour_rows_fn)(const texel *, const float *, int, const colour_packing &, uint32_t *);

// `flatten` pulls the width's helpers (built for a narrower or equal
// instruction set) into each path's own function.
#define COLOUR_ROWS_PATH(name, attributes, width)                                                              \
    attributes __attribute__((flatten)) static void colour_rows_##name(const texel *pixels, const float *sum, \
                                                                       int rows, const colour_packing &p,      \
                                                                       uint32_t *colours)                     \
    {                                                                                                          \
        colour_rows<width>(pixels, sum, rows, p, colours);                                                    \
    }
// The functions and the table below expand the same list, which keeps the index from
// lighting_path_in_use matched to its function.
FOR_EACH_LIGHTING_PATH(COLOUR_ROWS_PATH)
#undef COLOUR_ROWS_PATH

#define COLOUR_ROWS_ENTRY(name, attributes, width) colour_rows_##name,
static const colour_rows_fn colour_rows_paths[LIGHTING_PATHS] = {FOR_EACH_LIGHTING_PATH(COLOUR_ROWS_ENTRY)};
#undef COLOUR_ROWS_ENTRY

void write_lit_column(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sum, int rows)
{
    if (!bmp || rows <= 0)
        return;
    const colour_rows_fn colour = colour_rows_paths[lighting_path_in_use()];
    const colour_packing p = packing_32();
    // Stands in for a null sum, since put_slow indexes its sums without a check.
    static const float dark[SEGMENT_ROWS] = {};
    uint32_t colours[SEGMENT_ROWS];
    for (int s0 = 0; s0 < rows; s0 += SEGMENT_ROWS) {
        int n = rows - s0 < SEGMENT_ROWS ? rows - s0 : SEGMENT_ROWS;
        const float *s = sum ? sum + s0 : dark;
        // Added as unsigned because a signed overflow would be undefined.
        int by = (int)((unsigned)by0 + (unsigned)s0);
        run_output o = output_for(bmp, bx, by, 1, n);
        if (!o.direct) {
            put_slow(bmp, bx, by, pixels + s0, s, n);
            continue;
        }
        // A column clipped away sideways is skipped before any colour is worked out.
        if (o.c_lo >= o.c_hi)
            continue;
        colour(pixels + s0, s, n, p, colours);
        // All n rows were coloured, but only those inside the clip are copied.
        for (int r = o.r_lo; r < o.r_hi; r++)
            ((uint32_t *)bmp->line[by + r])[bx] = colours[r];
    }
}
