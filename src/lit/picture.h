// Colour and bump picture pairs for the lit pictures and lit sprites:
// loading a pair, filling texels from it, and the normals.  The pictures
// themselves come from the checked BMP reader (bmp_reader.h), which the font
// loader of src/text also uses for its picture.
#ifndef GLOWMITES_LIT_PICTURE_H
#define GLOWMITES_LIT_PICTURE_H

#include "lit/bmp_reader.h"
#include "lit/texel.h"

// Loads a colour and bump pair of the same size, bump first.  On failure both
// are released, one line names the file and the reason, and false comes back.
// A colour file named as its own bump picture is read once: colour and bump
// then hold the same bitmap.
bool load_picture_pair(const char *who, const char *colour_file, const char *bump_file, int max_w,
                       int max_h, picture *colour, picture *bump);
// Releases what a pair still holds, a bitmap held by both once.
void release_picture_pair(picture *colour, picture *bump);

// Fills texel x * stride + y for every pixel of the pair: r, g, b from the
// colour picture, height from the bump picture's red.
void fill_texels(const picture *colour, const picture *bump, texel *pixels, int stride);

// For every column x < w - 1 and row y < h - 1: cross() of the heights of the
// right neighbour, the lower neighbour and the texel, into normal
// x * stride + y.  Gives the same bits as calling cross().
void fill_normals(const texel *pixels, int w, int h, int stride, normal *normals);

// Zeroes what fill_texels and fill_normals leave unwritten when a w x h
// picture is held in `cols` columns of `stride` rows: the texels outside the
// picture, the normals outside its first w - 1 columns and h - 1 rows.
// Together the three write every element once.
void clear_unfilled(texel *pixels, normal *normals, int w, int h, int cols, int stride);

#endif
