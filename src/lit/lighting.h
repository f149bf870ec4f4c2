// The arithmetic of one light falling on one texel, shared by the level
// renderer (light.cpp) and the lit sprites (hd_sprite.cpp): the formula
// below, and light_columns, which works it out for runs of columns
// (light_columns.cpp cuts a run into segments, lighting.cpp lights them; its
// first comment names the files beside it).  Through the headers it
// includes, also the writing of lit colours into 32-bit bitmaps
// (column_output.h, used by the text strips too) and the choice of vector
// width (lighting_paths.h).  Private to the lit pictures and text lines;
// nothing here is game state.
//
// Number rules, followed exactly because they decide every lit pixel: 32-bit
// floats, operations in the order written, no fused multiply-add, every float
// to int conversion truncates toward zero.  For one light of strength S whose
// position minus the texel's is (dx, dy):
//     d = sqrt(dx*dx + dy*dy)                     (a 32-bit float)
//     e = -((dx/d) * nx + (dy/d) * ny)
//     e = e * ((12/d) * S)
//     term = e - 1 clamped to 0..1
// A light sitting exactly on the texel (d = 0) has no direction, so it faces no
// slope: its term is 0.  The clamp sends a NaN (only possible from a non-finite
// strength) to 0, so no NaN ever reaches a float to int conversion.
// A texel's light L is the sum of its terms, in the order the lights are
// given, clamped to 0..1; each colour channel c becomes
// trunc((c / 255) * L * 255), and a texel of height 0 the mask colour.
#ifndef GLOWMITES_LIT_LIGHTING_H
#define GLOWMITES_LIT_LIGHTING_H

#include "lit/texel.h"

#include "lit/clamp_unit.h"
#include "lit/column_output.h"
#include "lit/lighting_paths.h"

struct BITMAP;

// A run of adjacent columns of a lit picture: column c has its texels at
// pixels + c * stride and normals + c * stride (rows 0 .. rows - 1; all
// `stride` of them may be read) and is written into bmp at column bx + c,
// rows by .. by + rows - 1.
struct column_run {
    BITMAP *bmp;
    int bx, by;
    const texel *pixels;
    const normal *normals;
    int stride, columns, rows;
};

// One light over a run: its position minus that of the top texel of column
// 0 (texel r of column c has the offset (dx - c, dy0 - r)), its strength, and
// the columns first .. last that it reaches.
struct column_light {
    int dx, dy0;
    float strength;
    int first, last;
};

enum { MAX_RUN_LIGHTS = 64 };  // lights past these are left out (a level has 1 + 32)

// Lights every texel of the run with the lights that reach its column, their
// terms added in the order given, and writes them as write_lit_column does.
// Bit for bit the same as the formula above texel by texel.
void light_columns(const column_run &run, const column_light *lights, int count);

#endif
