// The direction table's rows, filled on demand (direction_table.h).
#include "lit/direction_table.h"

#include <cmath>
#include <cstddef>

direction_row direction_rows[DIR_COLUMNS];
// table_directions keeps only a pointer into a, so b and k must lie at these fixed distances from
// it.
static_assert(offsetof(direction_row, b) == DIR_Q_COUNT * sizeof(float) &&
                  offsetof(direction_row, k) == 2 * DIR_Q_COUNT * sizeof(float),
              "a row's b and k follow its a at DIR_Q_COUNT and 2 * DIR_Q_COUNT");

// Rows 0 .. rows_filled - 1 are all filled.
static int rows_filled = 0;

// Fills row adx of the table.
static void fill_direction_row(int adx)
{
    direction_row &row = direction_rows[adx];
    for (int i = 0; i < DIR_Q_COUNT; i++) {
        // For adx = 3 and i = 124, q is -4 and fdy is 4, so d = 5 and the entry holds a = 0.6, b =
        // 0.8, k = 2.4.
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
}

void fill_direction_rows_to(int adx)
{
    // Resumes where the last call stopped, so filled rows are not redone.
    for (; rows_filled <= adx && rows_filled < DIR_COLUMNS; rows_filled++)
        fill_direction_row(rows_filled);
}
