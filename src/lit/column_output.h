// The writing of lit colours into bitmaps, for the lit pictures and the text
// strips (lighting.h includes it).  The vector side that the column lighting
// shares with it is output_lanes.h.
#ifndef GLOWMITES_LIT_COLUMN_OUTPUT_H
#define GLOWMITES_LIT_COLUMN_OUTPUT_H

struct BITMAP;
struct texel;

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
