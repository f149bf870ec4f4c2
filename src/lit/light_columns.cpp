// light_columns: a run of columns cut into segments of at most SEGMENT_ROWS
// rows, each with its lights clipped to it and the rows of the direction
// table it needs filled, then lit by the vector path in use (lighting.cpp).
#include "lit/lighting.h"

#include "lit/direction_table.h"
#include "lit/output_lanes.h"
#include "lit/run_segment.h"

// Light `in` over the segment of the run from row s0 on.
static segment_light segment_light_for(const column_light &in, int s0, int columns)
{
    segment_light l;
    l.dx = in.dx;
    l.dy0 = (int)((unsigned)in.dy0 - (unsigned)s0);
    l.strength = in.strength;
    l.neg_strength = -in.strength;
    l.first = in.first < 0 ? 0 : in.first;
    l.last = in.last > columns - 1 ? columns - 1 : in.last;
    // Rows r with q = r - dy0 inside the table: r from dy0 + DIR_Q_MIN.
    long long lo = (long long)l.dy0 + DIR_Q_MIN, hi = lo + DIR_Q_COUNT;
    l.in_table = hi > 0 && lo < SEGMENT_ROWS;
    l.offset = l.in_table ? (int)-lo : 0;
    l.table_lo = l.in_table ? (int)lo : 0;
    l.table_hi = l.in_table ? (int)hi : 0;
    return l;
}

// The rows of the direction table a segment needs, filled before its
// columns, which then only look them up: light j meets dx from dx - last to
// dx - first, so |dx| up to the larger of their sizes.  All rows up to the
// farthest are filled (a view's lights stay within a few hundred columns).
static void fill_table_for(const segment_light *lights, int count)
{
    long long farthest = -1;
    for (int j = 0; j < count; j++) {
        const segment_light &l = lights[j];
        if (!l.in_table || l.first > l.last)
            continue;
        const long long lo = (long long)l.dx - l.last, hi = (long long)l.dx - l.first;
        const long long to = hi > -lo ? hi : -lo;
        farthest = to > farthest ? to : farthest;
    }
    if (farthest >= 0)
        fill_direction_rows_to(farthest < DIR_COLUMNS ? (int)farthest : DIR_COLUMNS - 1);
}

void light_columns(const column_run &run, const column_light *lights, int count)
{
    if (!run.bmp || run.rows <= 0 || run.columns <= 0)
        return;
    if (count < 0)
        count = 0;
    if (count > MAX_RUN_LIGHTS)
        count = MAX_RUN_LIGHTS;
    segment_light segment_lights[MAX_RUN_LIGHTS];
    run_setup s;
    s.stride = run.stride;
    s.columns = run.columns;
    s.lights = segment_lights;
    s.count = count;
    s.packing = packing_32();
    const light_run_fn light = light_run_paths[lighting_path_in_use()];
    for (int s0 = 0; s0 < run.rows; s0 += SEGMENT_ROWS) {
        s.rows = run.rows - s0 < SEGMENT_ROWS ? run.rows - s0 : SEGMENT_ROWS;
        s.pixels = run.pixels + s0;
        s.normals = run.normals + s0;
        s.readable = run.stride - s0 > s.rows ? run.stride - s0 : s.rows;
        s.out = output_for(run.bmp, run.bx, (int)((unsigned)run.by + (unsigned)s0), run.columns, s.rows);
        for (int j = 0; j < count; j++)
            segment_lights[j] = segment_light_for(lights[j], s0, run.columns);
        fill_table_for(segment_lights, count);
        light(s);
    }
}
