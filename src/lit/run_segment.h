// A segment of a run of columns, at most SEGMENT_ROWS rows of it, and its
// lights: what light_columns (light_columns.cpp) cuts a run into, and what
// the light_run of each vector path (lighting.cpp) lights.  Private to
// src/lit.
#ifndef GLOWMITES_LIT_RUN_SEGMENT_H
#define GLOWMITES_LIT_RUN_SEGMENT_H

#include "lit/lighting_paths.h"
#include "lit/output_lanes.h"
#include "lit/texel.h"

// A column_light (lighting.h) over one segment: its row offset from the
// segment's first row, -S, its columns clipped to the run, and the rows of
// the segment whose directions the direction table holds.
struct segment_light {
    int dx;   // at column 0; column c has dx - c
    int dy0;  // offset of the segment's first row
    float strength;
    float neg_strength;              // -S: -(p) * (k * S) is p * (k * -S), bit for bit
    int first, last;                 // the columns it reaches
    bool in_table;                   // the table holds the directions of some rows of the segment:
    int offset, table_lo, table_hi;  // rows table_lo .. table_hi - 1, at entry r + offset of a row
};

// One segment of a run, as each path's light_run takes it.
struct run_setup {
    const texel *pixels;
    const normal *normals;
    int stride, columns, rows;  // rows: at most SEGMENT_ROWS
    int readable;               // rows of each column that may be read
    const segment_light *lights;
    int count;
    colour_packing packing;
    run_output out;
};

// The light_run of each path, in the order of lighting_paths.h.
typedef void (*light_run_fn)(const run_setup &);
extern const light_run_fn light_run_paths[LIGHTING_PATHS];

#endif
