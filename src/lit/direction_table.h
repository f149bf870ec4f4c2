// The direction table of the column lighting (lighting.cpp).  Private to
// src/lit.
//
// The direction of a light seen from a texel, and the factor 12 / d, depend
// only on the two integer offsets.  Instead of a square root and three
// divisions per light and texel, they are worked out once per offset (with the
// very same operations) and held here.  Row |dx| holds, for each
// q = texel row - light row in DIR_Q_MIN .. DIR_Q_MIN + DIR_Q_COUNT - 1 (so
// dy = -q): a = |dx| / d, b = dy / d, k = 12 / d, all zero for d = 0.  Rounding
// a negated quotient is exact (dx / d = -(|dx| / d)), so the sign of dx is
// put back exactly too, by taking -nx for nx (its sign bit flipped):
// (-a) * nx and a * (-nx) are both -(a * nx).  Offsets outside the table take the formula itself, in
// lanes.  Rows are filled the first time a run needs them (every row up to
// the farthest its lights are).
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
#ifndef GLOWMITES_LIT_DIRECTION_TABLE_H
#define GLOWMITES_LIT_DIRECTION_TABLE_H

#include <cstdint>

#include "lit/lanes.h"

enum { DIR_COLUMNS = 640, DIR_Q_MIN = -128, DIR_Q_COUNT = 256 };

struct direction_row {
    float a[DIR_Q_COUNT], b[DIR_Q_COUNT], k[DIR_Q_COUNT];
};

extern direction_row direction_rows[DIR_COLUMNS];

// Fills every row of the table up to row adx (at most DIR_COLUMNS - 1) that
// is not filled yet.
void fill_direction_rows_to(int adx);

// A light's directions in the table, for one column: its a for row 0 (b
// and k follow at DIR_Q_COUNT and 2 * DIR_Q_COUNT), and the sign of its dx
// as the bit that turns nx into -nx: a times nx with that bit flipped is
// (dx / d) * nx, bit for bit.
struct table_directions {
    const float *a;
    uint32_t sign;
};

// The directions of a light at dx (|dx| < DIR_COLUMNS, its row filled)
// whose rows start at entry `offset` of a row.
LANES_INLINE table_directions directions_at(int dx, int offset)
{
    return table_directions{direction_rows[dx < 0 ? -dx : dx].a + offset, dx < 0 ? 0x80000000u : 0u};
}

#endif
