// The arithmetic of one light falling on one texel, shared by the level
// renderer (light.cpp) and the lit sprites (hd_sprite.cpp), and the writing of
// lit colours into 32-bit bitmaps (also used by the text strips).  Private to
// the lit pictures and text lines; nothing here is game state.
//
// Number rules, kept exactly because they decide every lit pixel: 32-bit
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
#ifndef GLOWMITES_LIT_LIGHTING_H
#define GLOWMITES_LIT_LIGHTING_H

#include "lit/hd_image.h"

struct BITMAP;

// e - 1 clamped to 0..1; NaN becomes 0.
static inline float clamp_unit(float t)
{
    t = t > 0.0f ? t : 0.0f;
    return t < 1.0f ? t : 1.0f;
}

// The term of one light, straight from the formula above.
float light_term(int dx, int dy, float strength, float nx, float ny);

// Adds the terms of one light to `sum` for `rows` texels of one column:
// texel r has the offset (dx, dy0 - r) to the light and the normal
// (nx[r], ny[r]).  Bit for bit the same as adding light_term() to each
// element in turn.
void add_light_column(int dx, int dy0, float strength, const float *nx, const float *ny,
                      int rows, float *sum);

// Splits `rows` normals of one column into separate x and y arrays.
void split_normals(const normal *src, int rows, float *nx, float *ny);

// Writes `rows` lit texels of one column into bmp at column bx, rows
// by0 .. by0 + rows - 1: the mask colour where the texel's height is 0,
// otherwise each channel c becomes trunc(c / 255 * L * 255) with
// L = clamp_unit(sum[r]), packed as makecol does.  Positions outside the
// bitmap's clipping rectangle are left alone, as putpixel does.  A null sum
// means L = 0 for every texel.
void write_lit_column(BITMAP *bmp, int bx, int by0, const texel *pixels, const float *sum, int rows);

// True when bmp can be written a row at a time with colours packed as
// makecol packs them: a 32-bit memory bitmap while the colour depth is 32.
bool direct_32bit(BITMAP *bmp);

// makecol(r, g, b) for the 32-bit colour depth, without the call.
unsigned pack_rgb32(int r, int g, int b);

#endif
