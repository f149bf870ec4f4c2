// Lights the segments of runs of columns of a lit picture: the arithmetic of
// one light on one texel, done for a whole column of texels at a time in
// vector lanes.  See lighting.h for the formula; everything here gives the
// same bits as that formula, on every vector width (tests/lit runs each
// width against a plain texel-by-texel reference).
//
// From the top: the light records, the blocks of a column, two columns lit
// together, the lights that reach a column, the column loop, and the paths.
// Beside it: light_columns.cpp (light_columns, which cuts a run into the
// segments of run_segment.h), light_terms.h (the term of one light for one
// block of rows), direction_table.h (what those terms read instead of a
// square root), output_lanes.h and column_output.cpp (colours and their way
// into bitmaps), lanes.h (the vector vocabulary), lighting_paths.cpp (the
// choice of width).
#include "lit/lighting.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "lit/direction_table.h"
#include "lit/lanes.h"
#include "lit/light_terms.h"
#include "lit/output_lanes.h"
#include "lit/run_segment.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the renderers read a texel's r, g, b, height as the bytes of one word");
static_assert(sizeof(texel) == 4 && sizeof(normal) == 8, "texel and normal are packed records");

// ---- the light records ------------------------------------------------------------
//
// A light reaches the lanes through four records:
//   column_light     (lighting.h) as the caller gives it for the whole run:
//                    its offset from the run's first texel, its strength,
//                    the columns it reaches.
//   segment_light    (run_segment.h) made by light_columns for each
//                    segment of at most SEGMENT_ROWS rows: its row offset
//                    from the segment's first row, -S, its columns clipped to
//                    the run, and the rows of the segment whose directions
//                    the table holds.
//   table_light      what a column reads when every light reaching it has
//                    the directions of all the column's rows in the table
//                    (most columns of a level): dx, where its rows start in
//                    a row of the table, and -S.
//   blockwise_light  what any other column reads: block by block, the
//                    table where it holds the block's rows, else the formula.
// The last two are made by find_reaching_lights for the lights that reach a
// column, whenever those change (reaching_lights); a blockwise_light's
// column-by-column part (dx, its row of the table) by ready_blockwise_lights.

struct table_light {
    int dx;  // at column 0 of the run: column c has dx - c, and row |dx - c| of the table
    int offset;
    float neg_strength;
};

// A block of rows wholly inside table_lo .. table_hi - 1 takes its directions
// from `dir`, any other block from the formula (fdx, dy0, strength).
struct blockwise_light {
    table_directions dir;
    int table_lo, table_hi;
    float fdx;
    int dy0;
    float strength, neg_strength;
};

// The lights that reach the columns from the current one up to (not
// including) `until`, in the caller's order: their places in the segment's
// lights and their records; from_table when every one of them is a
// table_light for these columns.
struct reaching_lights {
    int count;
    int until;
    bool from_table;
    int index[MAX_RUN_LIGHTS];
    table_light table[MAX_RUN_LIGHTS];
    blockwise_light blockwise[MAX_RUN_LIGHTS];
};

// ---- the blocks of a column ---------------------------------------------------------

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
LANES_INLINE void sort_blocks(const texel *pixels, const normal *normals, int rows, int readable,
                              column_blocks<W> &col)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::i I;
    typedef typename lanes<W>::u U;
    I even, odd;
    LANES_UNROLL
    for (int k = 0; k < W; k++) {
        even[k] = 2 * k;
        odd[k] = 2 * k + 1;
    }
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
        load_lanes(t, tp);
        load_lanes(first, np);
        load_lanes(second, (const float *)np + W);
        col.texels[block] = t;
        col.nxs[block] = shuffle_lanes(first, second, even);
        col.nys[block] = shuffle_lanes(first, second, odd);
        // Not zero where the texel has a slope (either component, sign bit
        // aside), and where it has a height.
        const U slope = ((U)col.nxs[block] | (U)col.nys[block]) << 1;
        const U height = t >> 24;
        if (any_both_set_lanes(slope, height)) {
            col.lit[lit_count++] = block;
            continue;
        }
        U colour = {};  // black
        mask_transparent_lanes(height, col.packing.mask, colour);
        const V zero = {};
        store_lanes(col.sums + r0, zero);
        store_lanes(col.colours + r0, colour);
    }
    col.lit_count = lit_count;
}

// A lit block's sum and colours; whole blocks, as sums[] and colours[] have
// room up to a multiple of W.
template <int W>
LANES_INLINE void store_block(const typename lanes<W>::u &t, const typename lanes<W>::f &sum, const colour_packing &p,
                              float *sums, uint32_t *colours)
{
    typedef typename lanes<W>::u U;
    typename lanes<W>::f light = sum;
    U colour = {};
    // Every term is 0 or more and never NaN: a sum with no bit set in any lane
    // is L = 0 throughout, black (or the mask colour), as colour_lanes makes it.
    if (any_both_set_lanes((const U &)sum, (const U &)sum)) {
        clamp_lanes(light);
        colour_lanes<W>(t, light, p, colour);
    } else {
        mask_transparent_lanes(t >> 24, p.mask, colour);
    }
    store_lanes(sums, sum);
    store_lanes(colours, colour);
}

// The sums of N blocks (their numbers in blocks[]) stored with their colours.
template <int W, int N>
LANES_INLINE void store_blocks(const typename lanes<W>::f (&sum)[N], const unsigned *blocks,
                               const column_blocks<W> &col)
{
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        store_block<W>(col.texels[blocks[n]], sum[n], col.packing, col.sums + blocks[n] * W,
                       col.colours + blocks[n] * W);
}

// The term of light l for the block at r0: from the table when it holds the
// whole block, else by the formula.
template <int W>
LANES_INLINE void blockwise_term(const blockwise_light &l, int r0, const typename lanes<W>::f &nx,
                                 const typename lanes<W>::f &ny, typename lanes<W>::f &e)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::u U;
    if (r0 >= l.table_lo && r0 + W <= l.table_hi) {
        U sign;
        V x, strength;
        fill_lanes(sign, l.dir.sign);
        signed_x(nx, sign, x);
        fill_lanes(strength, l.neg_strength);
        table_term<W>(l.dir.a + r0, x, ny, strength, e);
    } else {
        formula_term<W>(l.fdx, l.dy0, l.strength, r0, nx, ny, e);
    }
}

// Lights N blocks of a column (their numbers in blocks[]) with every light,
// in the lights' order (0 + the first term is that term exactly), every
// light's directions from the table.  The blocks' rows and normals are read
// once, held for every light, nx with either sign; each light's particulars
// once for all the blocks.  ADJACENT: the blocks follow each other.
template <int W, int N, bool ADJACENT>
LANES_INLINE void light_blocks_from_table(const reaching_lights &lights, const unsigned *blocks,
                                          const column_blocks<W> &col)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::u U;
    V sum[N], nx[N], minus_nx[N], ny[N];
    unsigned r[N];
    U negative;
    fill_lanes(negative, 0x80000000u);
#pragma GCC unroll 8
    for (int n = 0; n < N; n++) {
        sum[n] = V{};
        r[n] = blocks[n] * W;
        nx[n] = col.nxs[blocks[n]];
        signed_x(nx[n], negative, minus_nx[n]);
        ny[n] = col.nys[blocks[n]];
    }
    for (int j = 0; j < lights.count; j++) {
        const table_light &l = lights.table[j];
        const table_directions dir = directions_at((int)((unsigned)l.dx - (unsigned)col.column), l.offset);
        V strength;
        fill_lanes(strength, l.neg_strength);
        if (dir.sign)
            add_table_terms<W, N, ADJACENT>(dir.a, r, minus_nx, ny, strength, sum);
        else
            add_table_terms<W, N, ADJACENT>(dir.a, r, nx, ny, strength, sum);
    }
    store_blocks<W, N>(sum, blocks, col);
}

// The same where some light takes some block's directions from the formula.
template <int W, int N>
LANES_INLINE void light_blocks_blockwise(const reaching_lights &lights, const unsigned *blocks,
                                         const column_blocks<W> &col)
{
    typedef typename lanes<W>::f V;
    V sum[N];
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        sum[n] = V{};
    for (int j = 0; j < lights.count; j++) {
#pragma GCC unroll 8
        for (int n = 0; n < N; n++) {
            const unsigned b = blocks[n];
            V e;
            blockwise_term<W>(lights.blockwise[j], b * W, col.nxs[b], col.nys[b], e);
            sum[n] = sum[n] + e;
        }
    }
    store_blocks<W, N>(sum, blocks, col);
}

// Lights N lit blocks of a column, FROM_TABLE as reaching_lights says.
template <int W, bool FROM_TABLE, int N>
LANES_INLINE void light_blocks(const reaching_lights &lights, const unsigned *blocks, const column_blocks<W> &col)
{
    if (!FROM_TABLE)
        light_blocks_blockwise<W, N>(lights, blocks, col);
    else if (blocks[N - 1] - blocks[0] == N - 1)
        light_blocks_from_table<W, N, true>(lights, blocks, col);
    else
        light_blocks_from_table<W, N, false>(lights, blocks, col);
}

// The most blocks lit together: a level column of 79 rows is five blocks of
// 16 lanes, so the widest path lights it in one go.
enum { MOST_BLOCKS = 5 };

// Calls K::run<n>(args...) for a count n of 1 .. MOST_BLOCKS, so that each
// count has code of its own, unrolled; false for any other n.
template <class K, class... A> LANES_INLINE bool with_block_count(unsigned n, const A &...args)
{
    static_assert(MOST_BLOCKS == 5, "a case for every count");
    switch (n) {
    case 5: K::template run<5>(args...); return true;
    case 4: K::template run<4>(args...); return true;
    case 3: K::template run<3>(args...); return true;
    case 2: K::template run<2>(args...); return true;
    case 1: K::template run<1>(args...); return true;
    default: return false;
    }
}

// light_blocks as with_block_count calls it.
template <int W, bool FROM_TABLE> struct light_blocks_of {
    template <int N>
    LANES_INLINE void run(const reaching_lights &lights, const unsigned *blocks, const column_blocks<W> &col)
    {
        light_blocks<W, FROM_TABLE, N>(lights, blocks, col);
    }
};

// Lights the lit blocks of a sorted column up to MOST_BLOCKS at a time:
// independent sums under way together, and each light's particulars read
// once for all of them.
template <int W, bool FROM_TABLE>
LANES_INLINE void light_sorted(const reaching_lights &lights, const column_blocks<W> &col)
{
    const unsigned *lit = col.lit;
    int i = 0;
    for (; col.lit_count - i >= MOST_BLOCKS; i += MOST_BLOCKS)
        light_blocks<W, FROM_TABLE, MOST_BLOCKS>(lights, lit + i, col);
    with_block_count<light_blocks_of<W, FROM_TABLE>>(col.lit_count - i, lights, lit + i, col);
}

// Lights rows 0 .. rows-1 of one column (at most SEGMENT_ROWS) W at a time:
// the sums into col.sums, the colours into col.colours (both of
// SEGMENT_ROWS, a multiple of every W; lanes past `rows` are left undefined).
template <int W, bool FROM_TABLE>
LANES_INLINE void light_rows(const reaching_lights &lights, const texel *pixels, const normal *normals, int rows,
                             int readable, column_blocks<W> &col)
{
    sort_blocks<W>(pixels, normals, rows, readable, col);
    light_sorted<W, FROM_TABLE>(lights, col);
}

// ---- two columns together ------------------------------------------------------------

// Two neighbouring columns lit together, their N adjacent blocks from
// `first` on, every light's directions from the table: each light adds its
// terms to both, so twice the independent work (and twice the table rows
// being fetched) is under way between two lights, and a light's particulars
// serve two columns.  The two may differ in the sign of a light's dx.
template <int W, int N>
LANES_INLINE void light_pair_blocks(const reaching_lights &lights, unsigned first, const column_blocks<W> &one,
                                    const column_blocks<W> &two)
{
    typedef typename lanes<W>::f V;
    typedef typename lanes<W>::u U;
    V sum_one[N], sum_two[N];
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        sum_one[n] = sum_two[n] = V{};
    const unsigned r0 = first * W;
    for (int j = 0; j < lights.count; j++) {
        const table_light &l = lights.table[j];
        const int dx_one = (int)((unsigned)l.dx - (unsigned)one.column);
        const table_directions dir_one = directions_at(dx_one, l.offset);
        const table_directions dir_two = directions_at((int)((unsigned)dx_one - 1u), l.offset);
        const float *a_one = dir_one.a + r0, *a_two = dir_two.a + r0;
        V strength;
        U sign_one, sign_two;
        fill_lanes(strength, l.neg_strength);
        fill_lanes(sign_one, dir_one.sign);
        fill_lanes(sign_two, dir_two.sign);
#pragma GCC unroll 8
        for (int n = 0; n < N; n++) {
            V x_one, x_two;
            signed_x(one.nxs[first + n], sign_one, x_one);
            signed_x(two.nxs[first + n], sign_two, x_two);
            add_table_term<W>(a_one + n * W, x_one, one.nys[first + n], strength, sum_one[n]);
            add_table_term<W>(a_two + n * W, x_two, two.nys[first + n], strength, sum_two[n]);
        }
    }
    unsigned blocks[N];
#pragma GCC unroll 8
    for (int n = 0; n < N; n++)
        blocks[n] = first + n;
    store_blocks<W, N>(sum_one, blocks, one);
    store_blocks<W, N>(sum_two, blocks, two);
}

// light_pair_blocks as with_block_count calls it.
template <int W> struct light_pair_blocks_of {
    template <int N>
    LANES_INLINE void run(const reaching_lights &lights, unsigned first, const column_blocks<W> &one,
                          const column_blocks<W> &two)
    {
        light_pair_blocks<W, N>(lights, first, one, two);
    }
};

// Lights two neighbouring columns (the second's texels `stride` after the
// first's) whose lights all take their directions from the table: together
// where the blocks from the first lit one of either to the last lit one of
// either are at most MOST_BLOCKS (as on most of a level's ground), else one
// after the other.  Lighting a block that sort_blocks found unlit gives what
// it wrote there: its terms are all 0 (black) or its texels have no height
// (the mask colour), so the two columns may share the span of their lit
// blocks.
template <int W>
LANES_INLINE void light_pair(const reaching_lights &lights, const texel *pixels, const normal *normals, int stride,
                             int rows, int readable, column_blocks<W> &one, column_blocks<W> &two)
{
    sort_blocks<W>(pixels, normals, rows, readable, one);
    sort_blocks<W>(pixels + stride, normals + stride, rows, readable, two);
    if (one.lit_count > 0 && two.lit_count > 0) {
        const unsigned first = one.lit[0] < two.lit[0] ? one.lit[0] : two.lit[0];
        const unsigned last_one = one.lit[one.lit_count - 1], last_two = two.lit[two.lit_count - 1];
        const unsigned span = (last_one > last_two ? last_one : last_two) - first + 1;
        if (with_block_count<light_pair_blocks_of<W>>(span, lights, first, one, two))
            return;
    }
    light_sorted<W, true>(lights, one);
    light_sorted<W, true>(lights, two);
}

// ---- the lights that reach a column ---------------------------------------------------

// The lights that reach column c, in order, and whether every one of them has
// the directions of the column's blocks (`covered` rows) in the table: both
// change only at a light's first column, after its last, and where it comes
// within or goes out of the table's reach (|dx| < DIR_COLUMNS).
LANES_INLINE void find_reaching_lights(const run_setup &s, int c, int covered, reaching_lights &r)
{
    int n = 0, until = INT_MAX;
    bool from_table = true;
    for (int j = 0; j < s.count; j++) {
        const segment_light &l = s.lights[j];
        if (l.first > c) {
            until = l.first < until ? l.first : until;
            continue;
        }
        if (l.last < c)
            continue;
        if (l.last < until - 1)
            until = l.last + 1;
        // In the table's reach at columns dx - DIR_COLUMNS + 1 .. dx + DIR_COLUMNS - 1.
        const long long enter = (long long)l.dx - DIR_COLUMNS + 1, leave = (long long)l.dx + DIR_COLUMNS;
        if (enter > c && enter < until)
            until = (int)enter;
        if (leave > c && leave < until)
            until = (int)leave;
        from_table = from_table && l.in_table && l.table_lo <= 0 && l.table_hi >= covered && c >= enter && c < leave;
        blockwise_light &b = r.blockwise[n];
        b.strength = l.strength;
        b.neg_strength = l.neg_strength;
        b.dy0 = l.dy0;
        r.table[n] = {l.dx, l.offset, l.neg_strength};
        r.index[n++] = j;
    }
    r.count = n;
    r.until = until;
    r.from_table = from_table;
}

// The column-by-column part of each blockwise_light for column c: its dx,
// and its directions where the table has them.
LANES_INLINE void ready_blockwise_lights(const run_setup &s, int c, reaching_lights &r)
{
    for (int m = 0; m < r.count; m++) {
        const segment_light &l = s.lights[r.index[m]];
        blockwise_light &b = r.blockwise[m];
        const int dx = (int)((unsigned)l.dx - (unsigned)c);
        b.fdx = (float)dx;
        if (l.in_table && dx > -DIR_COLUMNS && dx < DIR_COLUMNS) {
            b.dir = directions_at(dx, l.offset);
            b.table_lo = l.table_lo;
            b.table_hi = l.table_hi;
        } else {
            b.dir = table_directions{nullptr, 0};
            b.table_lo = b.table_hi = 0;
        }
    }
}

// ---- the column loop ---------------------------------------------------------------------

// Lights every column of a segment: for each, the lights that reach it, then
// its rows (two columns at a time where both are written directly and all
// their lights take their directions from the table); then its texels into
// the bitmap, a group of T columns at a time.
template <int W> LANES_INLINE void light_run(const run_setup &s)
{
    enum { T = W < 8 ? 4 : 8 };
    const int covered = (s.rows + W - 1) / W * W;  // the rows the blocks of a column cover
    const run_output &o = s.out;
    reaching_lights lights;
    lights.count = 0;
    lights.until = 0;
    lights.from_table = false;
    float sums[SEGMENT_ROWS], sums_two[SEGMENT_ROWS];
    uint32_t tile[T][SEGMENT_ROWS + T];
    std::memset(tile, 0, sizeof tile);  // rows past the run's are loaded, never written
    column_blocks<W> col, col_two;
    col.sums = sums;
    col.packing = s.packing;
    col_two.sums = sums_two;
    col_two.packing = s.packing;
    for (int c0 = 0; c0 < s.columns; c0 += T) {
        const int group = s.columns - c0 < T ? s.columns - c0 : T;
        for (int c = c0; c < c0 + group; c++) {
            if (o.direct && (c < o.c_lo || c >= o.c_hi))
                continue;  // clipped away: nothing of it would be written
            if (c >= lights.until)
                find_reaching_lights(s, c, covered, lights);
            const long long at = (long long)c * s.stride;
            col.colours = tile[c - c0];
            col.column = c;
            if (lights.from_table && o.direct && c + 1 < c0 + group && c + 1 < o.c_hi && c + 1 < lights.until) {
                col_two.colours = tile[c + 1 - c0];
                col_two.column = c + 1;
                light_pair<W>(lights, s.pixels + at, s.normals + at, s.stride, s.rows, s.readable, col, col_two);
                c++;
                continue;
            }
            if (lights.from_table) {
                light_rows<W, true>(lights, s.pixels + at, s.normals + at, s.rows, s.readable, col);
            } else {
                ready_blockwise_lights(s, c, lights);
                light_rows<W, false>(lights, s.pixels + at, s.normals + at, s.rows, s.readable, col);
            }
            if (!o.direct)
                put_slow(o.bmp, o.bx + c, o.by, s.pixels + at, sums, s.rows);
        }
        if (o.direct)
            put_group<T>(o, c0, group, tile);
    }
}

// ---- the paths --------------------------------------------------------------------------

// `flatten` pulls the width's helpers (built for a narrower or equal
// instruction set) into each path's own function.
#define LIGHT_RUN_PATH(name, attributes, width) \
    attributes __attribute__((flatten)) static void light_run_##name(const run_setup &s) { light_run<width>(s); }
FOR_EACH_LIGHTING_PATH(LIGHT_RUN_PATH)
#undef LIGHT_RUN_PATH

#define LIGHT_RUN_ENTRY(name, attributes, width) light_run_##name,
const light_run_fn light_run_paths[LIGHTING_PATHS] = {FOR_EACH_LIGHTING_PATH(LIGHT_RUN_ENTRY)};
#undef LIGHT_RUN_ENTRY
