// The arithmetic of one light on one texel, done for a whole column of texels
// at a time in vector lanes, and the writing of lit columns into bitmaps.
// See lighting.h for the formula; everything here gives the same bits as
// that formula, on every vector width (tests/lit runs each width against a
// plain texel-by-texel reference).
#include "lit/lighting.h"

#include <allegro.h>

#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "lit/lanes.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the renderers read a texel's r, g, b, height as the bytes of one word");
static_assert(sizeof(texel) == 4 && sizeof(normal) == 8, "texel and normal are packed records");


// ---- the direction table ----------------------------------------------------------
//
// The direction of a light seen from a texel, and the factor 12 / d, depend
// only on the two integer offsets.  Instead of a square root and three
// divisions per light and texel, they are worked out once per offset (with the
// very same operations) and kept here.  Row |dx| holds, for each
// q = texel row - light row in DIR_Q_MIN .. DIR_Q_MIN + DIR_Q_COUNT - 1 (so
// dy = -q): a = |dx| / d, b = dy / d, k = 12 / d, all zero for d = 0.  Rounding
// a negated quotient is exact (dx / d = -(|dx| / d)), so the sign of dx is
// put back exactly too: by multiplying a by -1, or by taking -nx for nx
// ((-a) * nx and a * (-nx) are both -(a * nx)).  Offsets outside the table take
// the formula itself, in lanes.  Rows are filled the first time a run needs
// them (every row up to the farthest its lights are).
//
// What bounds the widest path: the table.  A light and a column read 80
// entries of each of a, b and k from one row, 18 cache lines (15 only when
// the light's row offset happens to fall on a line), and a view with many
// lights spreads over some 300 to 500 kB of rows, so those lines come from
// L2, not L1.  At 16 lanes the arithmetic of a block of terms takes fewer
// cycles than its 3.6 lines take to arrive, so the column loops are shaped
// to keep many lines in flight (five blocks per light, two columns per
// light) rather than to save arithmetic.  A square root and a division per
// term instead of k would cost more than its lines (measured).
enum { DIR_COLUMNS = 640, DIR_Q_MIN = -128, DIR_Q_COUNT = 256 };

struct direction_row {
    float a[DIR_Q_COUNT], b[DIR_Q_COUNT], k[DIR_Q_COUNT];
};

static direction_row direction_rows[DIR_COLUMNS];
static_assert(offsetof(direction_row, b) == DIR_Q_COUNT * sizeof(float) &&
                  offsetof(direction_row, k) == 2 * DIR_Q_COUNT * sizeof(float),
              "a row's b and k follow its a at DIR_Q_COUNT and 2 * DIR_Q_COUNT");
static bool direction_filled[DIR_COLUMNS];

// Fills row adx of the table (kept out of the vector paths: it runs once per row).
__attribute__((noinline)) static void fill_direction_row(int adx)
{
    direction_row &row = direction_rows[adx];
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

static inline const direction_row &direction_for(int adx)
{
    if (!direction_filled[adx])
        fill_direction_row(adx);
    return direction_rows[adx];
}

// Rows 0 .. direction_rows_below - 1 are all filled.
static int direction_rows_below = 0;

// Fills every row up to adx (at most DIR_COLUMNS - 1) that is not yet.
static void fill_direction_rows_to(int adx)
{
    for (; direction_rows_below <= adx && direction_rows_below < DIR_COLUMNS; direction_rows_below++)
        direction_for(direction_rows_below);
}

// ---- columns ------------------------------------------------------------------------

// A column is worked in segments of at most this many rows (a sprite column's
// full height), with the sums and colours of a segment kept on the stack.
enum { SEGMENT_ROWS = 256 };

// One light as it stands for a whole segment of a run.
struct run_light {
    int dx;                 // at column 0; column c has dx - c
    int dy0;                // offset of the segment's first row
    float strength;
    float neg_strength;     // -S: -(p) * (k * S) is p * (k * -S), bit for bit
    int first, last;        // the columns it reaches
    bool table;             // some rows of the segment have their directions kept
    int offset, table_lo, table_hi;  // rows table_lo .. table_hi - 1 at index r + offset
};

// One light made ready for the lanes of one column some of whose blocks work
// the formula out.  A block of rows wholly inside table_lo .. table_hi - 1
// takes its directions from `row`, any other block from the formula.
struct prepared_light {
    const direction_row *row;
    int offset, table_lo, table_hi;
    bool negative;  // dx < 0
    float sign;     // of dx: a = |dx| / d times this
    float neg_strength;
    float fdx, strength;
    int dy0;
};

// One light of a column all of whose blocks take their directions from the
// table, as light_blocks reads it: its dx at column 0 of the run (column c
// has dx - c, and row |dx - c| of the table), where in a row of the table
// its a value for row 0 is (b and k follow at DIR_Q_COUNT and
// 2 * DIR_Q_COUNT), and -S.  Made when the lights reaching the columns
// change, not for every column: the column's own part is worked out where
// it is used.
struct kept_light {
    int dx;
    int offset;
    float neg_strength;
};

// How the 32-bit colours are packed (makecol's shifts) and the mask colour.
struct colour_packing {
    int rs, gs, bs;
    uint32_t mask;
};

static colour_packing packing()
{
    return colour_packing{_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, (uint32_t)pack_rgb32(255, 0, 255)};
}

// Where the texels of a run go: into a 32-bit memory bitmap directly (rows
// r_lo .. r_hi - 1 of columns c_lo .. c_hi - 1, the rest clipped away as
// putpixel clips), or through put_slow (makecol and putpixel).
struct run_output {
    BITMAP *bmp;
    int bx, by;
    bool direct;
    int c_lo, c_hi, r_lo, r_hi;
};

struct run_setup {
    const texel *pixels;
    const normal *normals;
    int stride, columns, rows;  // rows: at most SEGMENT_ROWS
    int readable;               // rows of each column that may be read
    const run_light *lights;
    int count;
    colour_packing packing;
    run_output out;
};

static void put_slow(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sums, int rows);

// c / 255 for a channel c of 0..255, without a division: c * 257 / 65536 is
// exact, and adding c times the rest of 1 / 255 rounds to the very quotient
// (tests/lit checks all 256 channels, and every step of trunc(c/255*L*255)
// over L).
static const float CHANNEL_HIGH = 0x1.01p-8f;
static const float CHANNEL_LOW = 0x1.010102p-24f;

// The colours of W texels lit by L (already clamped): the mask colour at
// height 0, else each channel trunc((c / 255) * L * 255).
template <int W>
static inline __attribute__((always_inline)) void colour_lanes(const typename lanes<W>::u &t,
                                                               const typename lanes<W>::f &light,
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
    keep_mask(t >> 24, p.mask, out);
}

// The term of light l for the W rows of the block at r0 (normals nx, ny):
// from the kept directions when the whole block has them, else the formula
// itself.
template <int W>
static inline __attribute__((always_inline)) void light_term_lanes(const prepared_light &l, int r0,
                                                                   const typename lanes<W>::f &nx,
                                                                   const typename lanes<W>::f &ny,
                                                                   typename lanes<W>::f &e)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::i I;
    if (r0 >= l.table_lo && r0 + W <= l.table_hi) {
        const int i = r0 + l.offset;
        V a, b, k;
        std::memcpy(&a, l.row->a + i, sizeof a);
        std::memcpy(&b, l.row->b + i, sizeof b);
        std::memcpy(&k, l.row->k + i, sizeof k);
        a = a * l.sign;
        e = (a * nx + b * ny) * (k * l.neg_strength);
    } else {
        I lane;
        for (int k = 0; k < W; k++)
            lane[k] = k;
        V fdx;
        fill(fdx, l.fdx);
        const V fdy = __builtin_convertvector((l.dy0 - r0) - lane, V);
        V d = fdx * fdx + fdy * fdy;
        sqrt_lanes(d);
        // d = 0 (the light on the texel) gives 0 / 0: NaN, clamped to 0.
        e = -((fdx / d) * nx + (fdy / d) * ny);
        e = e * ((12.0f / d) * l.strength);
    }
    e = e - 1.0f;
    clamp_lanes(e);
}

// A lit block's sum and colours; whole blocks, as sums[] and colours[] have
// room up to a multiple of W.
template <int W>
static inline __attribute__((always_inline)) void store_block(const typename lanes<W>::u &t,
                                                              const typename lanes<W>::f &sum,
                                                              const colour_packing &p, float *sums, uint32_t *colours)
{
    typedef typename lanes<W>::u U;
    typename lanes<W>::f light = sum;
    U colour = {};
    // Every term is 0 or more and never NaN: a sum with no bit set in any lane
    // is L = 0 throughout, black (or the mask colour), as colour_lanes makes it.
    if (any_both((const U &)sum, (const U &)sum)) {
        clamp_lanes(light);
        colour_lanes<W>(t, light, p, colour);
    } else {
        keep_mask(t >> 24, p.mask, colour);
    }
    std::memcpy(sums, &sum, sizeof sum);
    std::memcpy(colours, &colour, sizeof colour);
}

// The term of one light for one block (its directions at `at`, b and k
// after them; x the normals' x with the sign of dx put on) added to sum.
template <int W>
static inline __attribute__((always_inline)) void add_term(const float *at, const typename lanes<W>::f &x,
                                                           const typename lanes<W>::f &ny,
                                                           const typename lanes<W>::f &strength,
                                                           typename lanes<W>::f &sum)
{
    typedef typename lanes<W>::f V;
    V va, vb, vk;
    std::memcpy(&va, at, sizeof va);
    std::memcpy(&vb, at + DIR_Q_COUNT, sizeof vb);
    std::memcpy(&vk, at + 2 * DIR_Q_COUNT, sizeof vk);
    V e = (va * x + vb * ny) * (vk * strength);
    e = e - 1.0f;
    clamp_lanes(e);
    sum = sum + e;
}

// One light's terms added to the sums of N blocks (rows r[n], or when RUN
// rows r[0] + n * W: adjacent blocks, whose table entries then lie at fixed
// distances from one pointer), its directions from the table (a at `a`, b
// and k after it), x the normals' x with the sign of dx put on.
template <int W, int N, bool RUN>
static inline __attribute__((always_inline)) void add_kept_terms(const float *a, const unsigned *r,
                                                                 const typename lanes<W>::f *x,
                                                                 const typename lanes<W>::f *ny,
                                                                 const typename lanes<W>::f &strength,
                                                                 typename lanes<W>::f *sum)
{
    if (RUN)
        a += r[0];
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        add_term<W>(RUN ? a + n * W : a + r[n], x[n], ny[n], strength, sum[n]);
}

// The blocks of one column as sort_blocks sorts them out for light_blocks:
// their texels and normals, which of them are lit, where their sums and
// colours go, and the column's number in the run (for the lights' dx).
template <int W> struct column_blocks {
    typename lanes<W>::u texels[SEGMENT_ROWS / W];
    typename lanes<W>::f nxs[SEGMENT_ROWS / W], nys[SEGMENT_ROWS / W];
    unsigned lit[SEGMENT_ROWS / W];  // the blocks to light, in order
    int lit_count;
    float *sums;
    uint32_t *colours;
    colour_packing packing;
    int column;
};

// Lights N blocks of a column (their numbers in blocks[]) with every light,
// in the lights' order: 0 + the first term is that term exactly.  KEPT: the
// whole column has its directions kept for every light.  Then the sign of dx
// goes onto nx instead of a: (-a) * nx and a * (-nx) are both -(a * nx), bit
// for bit, so a negative dx takes -nx.  RUN: the blocks are adjacent.
template <int W, bool KEPT, int N, bool RUN>
static inline __attribute__((always_inline)) void light_blocks(const prepared_light *lights, const kept_light *kept,
                                                               int count, const unsigned *blocks,
                                                               const column_blocks<W> &col)
{
    typedef typename lanes<W>::f V;
    V sum[N];
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        sum[n] = V{};
    if (KEPT) {
        // The blocks' rows and normals once, held for every light; each
        // light's particulars once for all the blocks.
        unsigned r[N];
        V nx[N], minus_nx[N], ny[N];
#pragma GCC unroll 8
        for (int n = 0; n < N; n++) {
            r[n] = blocks[n] * W;
            nx[n] = col.nxs[blocks[n]];
            minus_nx[n] = -nx[n];
            ny[n] = col.nys[blocks[n]];
        }
        for (int j = 0; j < count; j++) {
            const kept_light &l = kept[j];
            const int dx = (int)((unsigned)l.dx - (unsigned)col.column);
            const float *a = direction_rows[dx < 0 ? -dx : dx].a + l.offset;
            V strength;
            fill(strength, l.neg_strength);
            if (dx < 0)
                add_kept_terms<W, N, RUN>(a, r, minus_nx, ny, strength, sum);
            else
                add_kept_terms<W, N, RUN>(a, r, nx, ny, strength, sum);
        }
    } else {
        for (int j = 0; j < count; j++) {
#pragma GCC unroll 8
            for (int n = 0; n < N; n++) {
                const unsigned b = blocks[n];
                V e;
                light_term_lanes<W>(lights[j], b * W, col.nxs[b], col.nys[b], e);
                sum[n] = sum[n] + e;
            }
        }
    }
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        store_block<W>(col.texels[blocks[n]], sum[n], col.packing, col.sums + blocks[n] * W,
                       col.colours + blocks[n] * W);
}

// light_blocks for N blocks, told whether they are adjacent (as they are
// throughout a column with no flat or transparent stretch).
template <int W, bool KEPT, int N>
static inline __attribute__((always_inline)) void light_group(const prepared_light *lights, const kept_light *kept,
                                                              int count, const unsigned *blocks,
                                                              const column_blocks<W> &col)
{
    if (KEPT && blocks[N - 1] - blocks[0] == N - 1)
        light_blocks<W, KEPT, N, true>(lights, kept, count, blocks, col);
    else
        light_blocks<W, KEPT, N, false>(lights, kept, count, blocks, col);
}

// Sorts out the blocks of rows 0 .. rows-1 of one column (at most
// SEGMENT_ROWS), W rows each: their texels and normals into col, the lit
// ones listed in col.lit, the others written at once.
//
// A block of texels none of which both has a height and a slope is not lit
// at all: a zero normal gets exactly 0 from every light, whatever its strength
// (e = +-0 times a finite factor, or NaN for an infinite or NaN one; either
// way e - 1 clamps to 0), so such texels are black, or the mask colour at
// height 0, as the formula makes them.
template <int W>
static inline __attribute__((always_inline)) void sort_blocks(const texel *pixels, const normal *normals, int rows,
                                                              int readable, column_blocks<W> &col)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::i I;
    typedef typename lanes<W>::u U;
    I even, odd;
    for (int k = 0; k < W; k++) {
        even[k] = 2 * k;
        odd[k] = 2 * k + 1;
    }
    U *const texels = col.texels;
    V *const nxs = col.nxs, *const nys = col.nys;
    const colour_packing &p = col.packing;
    int lit_count = 0;
    for (int r0 = 0, block = 0; r0 < rows; r0 += W, block++) {
        const int n = rows - r0 < W ? rows - r0 : W;
        // The last block of a column may be short.  Where the column's storage
        // goes on (a level column has 80 rows, of which 79 are lit), the block
        // is read whole, its extra rows worked out and never written; else its
        // texels are copied into zeroed ones (height 0, no slope) so that
        // nothing past the column is read.
        const texel *tp = pixels + r0;
        const normal *np = normals + r0;
        texel tail_pixels[W];
        normal tail_normals[W];
        if (r0 + W > readable) {
            std::memset(tail_pixels, 0, sizeof tail_pixels);
            std::memset(tail_normals, 0, sizeof tail_normals);
            std::memcpy(tail_pixels, tp, n * sizeof(texel));
            std::memcpy(tail_normals, np, n * sizeof(normal));
            tp = tail_pixels;
            np = tail_normals;
        }
        U t;
        V first, second;
        std::memcpy(&t, tp, sizeof t);
        std::memcpy(&first, np, sizeof first);
        std::memcpy(&second, (const float *)np + W, sizeof second);
        texels[block] = t;
        nxs[block] = shuffle_lanes(first, second, even);
        nys[block] = shuffle_lanes(first, second, odd);
        // Not zero where the texel has a slope (either component, sign bit
        // aside), and where it has a height.
        const U slope = ((U)nxs[block] | (U)nys[block]) << 1;
        const U height = t >> 24;
        if (any_both(slope, height)) {
            col.lit[lit_count++] = block;
            continue;
        }
        U colour = {};  // black
        keep_mask(height, p.mask, colour);
        const V zero = {};
        std::memcpy(col.sums + r0, &zero, sizeof zero);
        std::memcpy(col.colours + r0, &colour, sizeof colour);
    }
    col.lit_count = lit_count;
}

// Lights the lit blocks of a sorted column up to five at a time:
// independent sums under way together (a level column of 79 rows is five
// blocks of 16 lanes, so the widest path lights it in one go), and each
// light's particulars read once for all of them.
template <int W, bool KEPT>
static inline __attribute__((always_inline)) void light_sorted(const prepared_light *lights, const kept_light *kept,
                                                               int count, const column_blocks<W> &col)
{
    const unsigned *lit = col.lit;
    const int lit_count = col.lit_count;
    int i = 0;
    for (; lit_count - i >= 5; i += 5)
        light_group<W, KEPT, 5>(lights, kept, count, lit + i, col);
    switch (lit_count - i) {
    case 4: light_group<W, KEPT, 4>(lights, kept, count, lit + i, col); break;
    case 3: light_group<W, KEPT, 3>(lights, kept, count, lit + i, col); break;
    case 2: light_group<W, KEPT, 2>(lights, kept, count, lit + i, col); break;
    case 1: light_group<W, KEPT, 1>(lights, kept, count, lit + i, col); break;
    default: break;
    }
}

// Lights rows 0 .. rows-1 of one column (at most SEGMENT_ROWS) W at a time:
// the sums into col.sums, the colours into col.colours (both of
// SEGMENT_ROWS, a multiple of every W; lanes past `rows` are left undefined).
template <int W, bool KEPT>
static inline __attribute__((always_inline)) void light_rows(const prepared_light *lights, const kept_light *kept,
                                                             int count, const texel *pixels, const normal *normals,
                                                             int rows, int readable, column_blocks<W> &col)
{
    sort_blocks<W>(pixels, normals, rows, readable, col);
    light_sorted<W, KEPT>(lights, kept, count, col);
}

// Two neighbouring columns lit together, their N adjacent blocks from
// `first` on, every light's directions kept: each light adds its terms to
// both, so twice the independent work (and twice the table rows being
// fetched) is under way between two lights, and a light's particulars serve
// two columns.  The sign of dx goes onto nx by flipping its sign bit (which
// is -nx exactly), as the two columns may differ in it.
template <int W, int N>
static inline __attribute__((always_inline)) void light_pair_blocks(const kept_light *kept, int count,
                                                                    unsigned first, const column_blocks<W> &one,
                                                                    const column_blocks<W> &two)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::u U;
    V sum_one[N], sum_two[N];
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        sum_one[n] = sum_two[n] = V{};
    const unsigned r0 = first * W;
    for (int j = 0; j < count; j++) {
        const kept_light &l = kept[j];
        const int dx_one = (int)((unsigned)l.dx - (unsigned)one.column);
        const int dx_two = (int)((unsigned)dx_one - 1u);
        const float *a_one = direction_rows[dx_one < 0 ? -dx_one : dx_one].a + l.offset + r0;
        const float *a_two = direction_rows[dx_two < 0 ? -dx_two : dx_two].a + l.offset + r0;
        V strength;
        fill(strength, l.neg_strength);
        U sign_one, sign_two;
        fill(sign_one, dx_one < 0 ? 0x80000000u : 0u);
        fill(sign_two, dx_two < 0 ? 0x80000000u : 0u);
#pragma GCC unroll 8
        for (int n = 0; n < N; n++) {
            const V x_one = (V)((U)one.nxs[first + n] ^ sign_one);
            const V x_two = (V)((U)two.nxs[first + n] ^ sign_two);
            add_term<W>(a_one + n * W, x_one, one.nys[first + n], strength, sum_one[n]);
            add_term<W>(a_two + n * W, x_two, two.nys[first + n], strength, sum_two[n]);
        }
    }
#pragma GCC unroll 8
    for (int n = 0; n < N; n++) {
        const unsigned b = first + n;
        store_block<W>(one.texels[b], sum_one[n], one.packing, one.sums + b * W, one.colours + b * W);
        store_block<W>(two.texels[b], sum_two[n], two.packing, two.sums + b * W, two.colours + b * W);
    }
}

// Lights two neighbouring columns (the second's texels `stride` after the
// first's) whose lights all have their directions kept: together where the
// blocks from the first lit one of either to the last lit one of either are
// at most five (as on most of a level's ground), else one after the other.
// Lighting a block that sort_blocks found unlit gives what it wrote there:
// its terms are all 0 (black) or its texels have no height (the mask
// colour), so the two columns may share the span of their lit blocks.
template <int W>
static inline __attribute__((always_inline)) void light_pair(const kept_light *kept, int count,
                                                             const texel *pixels, const normal *normals,
                                                             int stride, int rows, int readable,
                                                             column_blocks<W> &one, column_blocks<W> &two)
{
    sort_blocks<W>(pixels, normals, rows, readable, one);
    sort_blocks<W>(pixels + stride, normals + stride, rows, readable, two);
    if (one.lit_count == 0 || two.lit_count == 0) {
        light_sorted<W, true>(nullptr, kept, count, one);
        light_sorted<W, true>(nullptr, kept, count, two);
        return;
    }
    const unsigned first = one.lit[0] < two.lit[0] ? one.lit[0] : two.lit[0];
    const unsigned last_one = one.lit[one.lit_count - 1], last_two = two.lit[two.lit_count - 1];
    const unsigned span = (last_one > last_two ? last_one : last_two) - first + 1;
    switch (span) {
    case 5: light_pair_blocks<W, 5>(kept, count, first, one, two); break;
    case 4: light_pair_blocks<W, 4>(kept, count, first, one, two); break;
    case 3: light_pair_blocks<W, 3>(kept, count, first, one, two); break;
    case 2: light_pair_blocks<W, 2>(kept, count, first, one, two); break;
    case 1: light_pair_blocks<W, 1>(kept, count, first, one, two); break;
    default:
        light_sorted<W, true>(nullptr, kept, count, one);
        light_sorted<W, true>(nullptr, kept, count, two);
        break;
    }
}

// Turns T rows of T lanes into T columns (a tile of colours worked column by
// column, written row by row).
template <class U> static inline __attribute__((always_inline)) void transpose_tile(U (&v)[4])
{
    typedef typename lanes<4>::i I;
    const U t0 = shuffle_lanes(v[0], v[1], I{0, 4, 1, 5}), t1 = shuffle_lanes(v[0], v[1], I{2, 6, 3, 7});
    const U t2 = shuffle_lanes(v[2], v[3], I{0, 4, 1, 5}), t3 = shuffle_lanes(v[2], v[3], I{2, 6, 3, 7});
    v[0] = shuffle_lanes(t0, t2, I{0, 1, 4, 5});
    v[1] = shuffle_lanes(t0, t2, I{2, 3, 6, 7});
    v[2] = shuffle_lanes(t1, t3, I{0, 1, 4, 5});
    v[3] = shuffle_lanes(t1, t3, I{2, 3, 6, 7});
}

template <class U> static inline __attribute__((always_inline)) void transpose_tile(U (&v)[8])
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
template <class U> static inline __attribute__((always_inline)) void store_first(uint32_t *to, const U &v, int n)
{
    uint32_t colours[sizeof v / sizeof(uint32_t)];
    std::memcpy(colours, &v, sizeof v);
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
static inline __attribute__((always_inline)) void put_group(const run_output &o, int c0, int n,
                                                            uint32_t (&tile)[T][SEGMENT_ROWS + T])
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
                std::memcpy(&v[k], &tile[k][r], sizeof v[k]);
            transpose_tile(v);
            const int m = r_hi - r;
#pragma GCC unroll 8
            for (int k = 0; k < T; k++)
                if (k < m) {
                    if (n == T)
                        std::memcpy((uint32_t *)lines[by + r + k] + bx, &v[k], sizeof v[k]);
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

// Lights every column of a run: for each, the lights that reach it, made
// ready from the run's, then its rows; then its texels into the bitmap, a
// group of T columns at a time.
template <int W> static inline __attribute__((always_inline)) void light_run(const run_setup &s)
{
    enum { T = W < 8 ? 4 : 8 };
    // The rows the blocks of a column cover.
    const int covered = (s.rows + W - 1) / W * W;
    // The lights reaching the current column, in order, and whether every
    // one of them has its directions kept for every block of the column:
    // both change only at a light's first column, after its last, and where
    // it comes within or goes out of the table's reach (|dx| < DIR_COLUMNS).
    prepared_light prepared[MAX_RUN_LIGHTS];
    kept_light kept_lights[MAX_RUN_LIGHTS];
    int member[MAX_RUN_LIGHTS];
    int n = 0, next_change = 0;
    bool kept = false;
    float sums[SEGMENT_ROWS], sums_two[SEGMENT_ROWS];
    uint32_t tile[T][SEGMENT_ROWS + T];
    std::memset(tile, 0, sizeof tile);  // rows past the run's are loaded, never written
    column_blocks<W> col, col_two;
    col.sums = sums;
    col.packing = s.packing;
    col_two.sums = sums_two;
    col_two.packing = s.packing;
    const run_output &o = s.out;
    // The rows of the direction table the run needs, filled before the
    // columns, which then only look them up: light j meets dx from dx - last
    // to dx - first, so |dx| up to the larger of their sizes.  All rows up to
    // that are filled (a view's lights stay within a few hundred columns).
    for (int j = 0; j < s.count; j++) {
        const run_light &l = s.lights[j];
        if (!l.table || l.first > l.last)
            continue;
        const long long lo = (long long)l.dx - l.last, hi = (long long)l.dx - l.first;
        const long long to = hi > -lo ? hi : -lo;
        if (to >= direction_rows_below)
            fill_direction_rows_to(to < DIR_COLUMNS ? (int)to : DIR_COLUMNS - 1);
    }
    for (int c0 = 0; c0 < s.columns; c0 += T) {
        const int group = s.columns - c0 < T ? s.columns - c0 : T;
        for (int c = c0; c < c0 + group; c++) {
            if (o.direct && (c < o.c_lo || c >= o.c_hi))
                continue;  // clipped away: nothing of it would be written
            if (c >= next_change) {
                n = 0;
                next_change = INT_MAX;
                kept = true;
                for (int j = 0; j < s.count; j++) {
                    const run_light &l = s.lights[j];
                    if (l.first > c) {
                        next_change = l.first < next_change ? l.first : next_change;
                        continue;
                    }
                    if (l.last < c)
                        continue;
                    if (l.last < next_change - 1)
                        next_change = l.last + 1;
                    // In the table's reach at columns dx - DIR_COLUMNS + 1 ..
                    // dx + DIR_COLUMNS - 1.
                    const long long enter = (long long)l.dx - DIR_COLUMNS + 1, leave = (long long)l.dx + DIR_COLUMNS;
                    if (enter > c && enter < next_change)
                        next_change = (int)enter;
                    if (leave > c && leave < next_change)
                        next_change = (int)leave;
                    kept = kept && l.table && l.table_lo <= 0 && l.table_hi >= covered && c >= enter && c < leave;
                    prepared_light &q = prepared[n];
                    q.strength = l.strength;
                    q.neg_strength = l.neg_strength;
                    q.dy0 = l.dy0;
                    kept_lights[n] = {l.dx, l.offset, l.neg_strength};
                    member[n++] = j;
                }
            }
            // Two columns at a time where both are written directly and have
            // the same lights, all with their directions kept.
            if (kept && o.direct && c + 1 < c0 + group && c + 1 < o.c_hi && c + 1 < next_change) {
                const long long at = (long long)c * s.stride;
                col.colours = tile[c - c0];
                col.column = c;
                col_two.colours = tile[c + 1 - c0];
                col_two.column = c + 1;
                light_pair<W>(kept_lights, n, s.pixels + at, s.normals + at, s.stride, s.rows, s.readable, col,
                              col_two);
                c++;
                continue;
            }
            // Otherwise some block works the formula out: each light made
            // ready for this column in full.
            for (int m = 0; m < n && !kept; m++) {
                const run_light &l = s.lights[member[m]];
                prepared_light &q = prepared[m];
                const int dx = (int)((unsigned)l.dx - (unsigned)c);
                q.fdx = (float)dx;
                q.negative = dx < 0;
                q.sign = dx < 0 ? -1.0f : 1.0f;
                if (l.table && dx > -DIR_COLUMNS && dx < DIR_COLUMNS) {
                    q.row = &direction_for(dx < 0 ? -dx : dx);
                    q.offset = l.offset;
                    q.table_lo = l.table_lo;
                    q.table_hi = l.table_hi;
                } else {
                    q.row = nullptr;
                    q.offset = q.table_lo = q.table_hi = 0;
                }
            }
            const long long at = (long long)c * s.stride;
            col.colours = tile[c - c0];
            col.column = c;
            if (kept)
                light_rows<W, true>(prepared, kept_lights, n, s.pixels + at, s.normals + at, s.rows, s.readable, col);
            else
                light_rows<W, false>(prepared, kept_lights, n, s.pixels + at, s.normals + at, s.rows, s.readable,
                                     col);
            if (!o.direct)
                put_slow(o.bmp, o.bx + c, o.by, s.pixels + at, sums, s.rows);
        }
        if (o.direct)
            put_group<T>(o, c0, group, tile);
    }
}

// The colours of rows 0 .. rows-1 (at most SEGMENT_ROWS) lit by
// clamp_unit(sum[r]) (0 for a null sum), into colours[] of SEGMENT_ROWS.
template <int W>
static inline __attribute__((always_inline)) void colour_rows(const texel *pixels, const float *sum, int rows,
                                                              const colour_packing &p, uint32_t *colours)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::u U;
    for (int r0 = 0; r0 < rows; r0 += W) {
        const int n = rows - r0 < W ? rows - r0 : W;
        U t = {};
        V light = {};
        if (n == W) {
            std::memcpy(&t, pixels + r0, sizeof t);
            if (sum)
                std::memcpy(&light, sum + r0, sizeof light);
        } else {
            std::memcpy(&t, pixels + r0, n * sizeof(texel));
            if (sum)
                std::memcpy(&light, sum + r0, n * sizeof(float));
        }
        clamp_lanes(light);
        U colour;
        colour_lanes<W>(t, light, p, colour);
        std::memcpy(colours + r0, &colour, sizeof colour);
    }
}

// ---- the paths --------------------------------------------------------------------

typedef void (*light_run_fn)(const run_setup &);
typedef void (*colour_rows_fn)(const texel *, const float *, int, const colour_packing &, uint32_t *);

// `flatten` pulls the width's helpers (built for a narrower or equal
// instruction set) into each path's own function.
#define LIGHTING_PATH(name, attributes, width)                                                                   \
    attributes __attribute__((flatten)) static void light_run_##name(const run_setup &s) { light_run<width>(s); } \
    attributes __attribute__((flatten)) static void colour_rows_##name(const texel *pixels, const float *sum,    \
                                                                       int rows, const colour_packing &p,         \
                                                                       uint32_t *colours)                        \
    {                                                                                                             \
        colour_rows<width>(pixels, sum, rows, p, colours);                                                       \
    }

LIGHTING_PATH(sse2, , 4)
#ifdef LANES_X86
LIGHTING_PATH(avx, __attribute__((target("avx"))), 8)
LIGHTING_PATH(avx2, __attribute__((target("avx2"))), 8)
LIGHTING_PATH(avx512, __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl"))), 16)
#endif
#undef LIGHTING_PATH

struct path_entry {
    const char *name;
    light_run_fn light;
    colour_rows_fn colour;
};

static const path_entry paths[LIGHTING_PATHS] = {
    {"SSE2", light_run_sse2, colour_rows_sse2},
#ifdef LANES_X86
    {"AVX", light_run_avx, colour_rows_avx},
    {"AVX2", light_run_avx2, colour_rows_avx2},
    {"AVX-512", light_run_avx512, colour_rows_avx512},
#else
    {"AVX", nullptr, nullptr},
    {"AVX2", nullptr, nullptr},
    {"AVX-512", nullptr, nullptr},
#endif
};

bool lighting_path_available(int path)
{
    if (path < 0 || path >= LIGHTING_PATHS || !paths[path].light)
        return false;
#ifdef LANES_X86
    __builtin_cpu_init();
    switch (path) {
    case LIGHTING_AVX: return __builtin_cpu_supports("avx");
    case LIGHTING_AVX2: return __builtin_cpu_supports("avx2");
    case LIGHTING_AVX512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    default: return true;
    }
#else
    return true;
#endif
}

static int widest_path()
{
    for (int path = LIGHTING_PATHS - 1; path > 0; path--)
        if (lighting_path_available(path))
            return path;
    return LIGHTING_SSE2;
}

static int path_in_use = -1;  // chosen on first use

int lighting_path_in_use()
{
    if (path_in_use < 0)
        path_in_use = widest_path();
    return path_in_use;
}

int use_lighting_path(int path)
{
    int before = lighting_path_in_use();
    path_in_use = lighting_path_available(path) ? path : widest_path();
    return before;
}

const char *lighting_path_name(int path)
{
    return path >= 0 && path < LIGHTING_PATHS ? paths[path].name : "none";
}

// ---- writing into bitmaps -----------------------------------------------------------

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

// Any other bitmap: makecol and putpixel, which clips.
static void put_slow(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sums, int rows)
{
    for (int r = 0; r < rows; r++) {
        const texel &t = pixels[r];
        float light = clamp_unit(sums[r]);
        int colour = t.height == 0 ? makecol(255, 0, 255)
                                   : makecol(lit_channel(t.r, light), lit_channel(t.g, light),
                                             lit_channel(t.b, light));
        putpixel(bmp, bx, by0 + r, colour);
    }
}

// Where a run of `columns` x `rows` texels lands in bmp at (bx, by): a 32-bit
// memory bitmap is written directly, inside its clipping rectangle (and never
// outside the bitmap), as putpixel would write.
static run_output output_for(BITMAP *bmp, int bx, int by, int columns, int rows)
{
    run_output o = {bmp, bx, by, direct_32bit(bmp), 0, columns, 0, rows};
    if (!o.direct)
        return o;
    long long left = bmp->clip ? bmp->cl : 0, right = bmp->clip ? bmp->cr : bmp->w;
    long long top = bmp->clip ? bmp->ct : 0, bottom = bmp->clip ? bmp->cb : bmp->h;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (right > bmp->w)
        right = bmp->w;
    if (bottom > bmp->h)
        bottom = bmp->h;
    long long c_lo = left - bx, c_hi = right - bx, r_lo = top - by, r_hi = bottom - by;
    o.c_lo = (int)(c_lo < 0 ? 0 : c_lo > columns ? columns : c_lo);
    o.c_hi = (int)(c_hi < o.c_lo ? o.c_lo : c_hi > columns ? columns : c_hi);
    o.r_lo = (int)(r_lo < 0 ? 0 : r_lo > rows ? rows : r_lo);
    o.r_hi = (int)(r_hi < o.r_lo ? o.r_lo : r_hi > rows ? rows : r_hi);
    return o;
}

void light_columns(const column_run &run, const column_light *lights, int count)
{
    if (!run.bmp || run.rows <= 0 || run.columns <= 0)
        return;
    if (count < 0)
        count = 0;
    if (count > MAX_RUN_LIGHTS)
        count = MAX_RUN_LIGHTS;
    run_light kept[MAX_RUN_LIGHTS];
    run_setup s;
    s.stride = run.stride;
    s.columns = run.columns;
    s.lights = kept;
    s.count = count;
    s.packing = packing();
    const light_run_fn light = paths[lighting_path_in_use()].light;
    for (int s0 = 0; s0 < run.rows; s0 += SEGMENT_ROWS) {
        s.rows = run.rows - s0 < SEGMENT_ROWS ? run.rows - s0 : SEGMENT_ROWS;
        s.pixels = run.pixels + s0;
        s.normals = run.normals + s0;
        s.readable = run.stride - s0 > s.rows ? run.stride - s0 : s.rows;
        s.out = output_for(run.bmp, run.bx, (int)((unsigned)run.by + (unsigned)s0), run.columns, s.rows);
        for (int j = 0; j < count; j++) {
            const column_light &in = lights[j];
            run_light &l = kept[j];
            l.dx = in.dx;
            l.dy0 = (int)((unsigned)in.dy0 - (unsigned)s0);
            l.strength = in.strength;
            l.neg_strength = -in.strength;
            l.first = in.first < 0 ? 0 : in.first;
            l.last = in.last > run.columns - 1 ? run.columns - 1 : in.last;
            // Rows r with q = r - dy0 inside the table: r from dy0 + DIR_Q_MIN.
            long long lo = (long long)l.dy0 + DIR_Q_MIN, hi = lo + DIR_Q_COUNT;
            l.table = hi > 0 && lo < SEGMENT_ROWS;
            l.offset = l.table ? (int)-lo : 0;
            l.table_lo = l.table ? (int)lo : 0;
            l.table_hi = l.table ? (int)hi : 0;
        }
        light(s);
    }
}

void write_lit_column(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sum, int rows)
{
    if (!bmp || rows <= 0)
        return;
    const colour_rows_fn colour = paths[lighting_path_in_use()].colour;
    const colour_packing p = packing();
    static const float dark[SEGMENT_ROWS] = {};
    uint32_t colours[SEGMENT_ROWS];
    for (int s0 = 0; s0 < rows; s0 += SEGMENT_ROWS) {
        int n = rows - s0 < SEGMENT_ROWS ? rows - s0 : SEGMENT_ROWS;
        const float *s = sum ? sum + s0 : dark;
        int by = (int)((unsigned)by0 + (unsigned)s0);
        run_output o = output_for(bmp, bx, by, 1, n);
        if (!o.direct) {
            put_slow(bmp, bx, by, pixels + s0, s, n);
            continue;
        }
        if (o.c_lo >= o.c_hi)
            continue;
        colour(pixels + s0, s, n, p, colours);
        for (int r = o.r_lo; r < o.r_hi; r++)
            ((uint32_t *)bmp->line[by + r])[bx] = colours[r];
    }
}
