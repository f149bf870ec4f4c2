// Fixtures for the lit picture tests and benchmarks: pictures written to
// disk, lit pictures and sprites built in memory, pixel comparisons.
#ifndef GLOWMITES_TESTS_LIT_FIXTURES_H
#define GLOWMITES_TESTS_LIT_FIXTURES_H

#include "support/headless.h"

struct BITMAP;
struct hd_image;
struct hd_sprite;

typedef pixel_fn pixel_painter;

// Saves a w x h 24-bit BMP painted by paint.  Returns 0 on success.
int write_bmp(const char *name, int w, int h, const pixel_painter &paint);

// A 640 x 80 capacity lit picture of w x h with a w x h overlay, all zero,
// as the game builds a blank one, its overlay in the colour (1, 2, 3).
hd_image *blank_image(int w, int h);

// A sprite with `cols` stored strip columns of `rows` rows and `frames`
// frames, all zero, as the game builds a blank one, its lit_frame in the
// colour (1, 2, 3).
hd_sprite *blank_sprite(int cols, int rows, int frames);

// Random colours and heights (from seed) for the first w x h texels of
// `pixels` with `stride` rows per column, normals by cross() as at load.
// About one texel in `holes` gets height 0 (0: none).
void random_relief(unsigned seed, int w, int h, int stride, void *pixels, void *normals, int holes);

// The first differing pixel of two bitmaps of the same size, or false.
bool first_difference(BITMAP *a, BITMAP *b, int *x, int *y);

// A small deterministic random number generator.
unsigned next_random(unsigned *state);

#endif
