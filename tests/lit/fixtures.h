// The one set of fixtures for lit pictures and sprites, for the lit tests,
// the tests of every layer above them and the benchmarks: a fresh start of
// the lit layer and those below it, pictures written to disk, lit pictures
// and sprites built in memory (blank, or painted as the renderers light them
// at full light), pixel comparisons.
//
// Blank pictures and sprites are the game's own blank builders with a
// sentinel colour (1, 2, 3) in what a renderer writes, so that a pixel it
// leaves unwritten shows.  Painted ones are "as the renderers light them at
// full light": every solid texel gets the normal (-1, 0), and
// light_everything_fully() puts a huge creature light far to the right, so
// the real renderers give every such texel its own colour (and height-0
// texels the mask colour).  The painters also write the overlay, lit frame
// and plain strip directly, so a test reads the same frame whether the
// renderers run or not.
#ifndef GLOWMITES_TESTS_LIT_FIXTURES_H
#define GLOWMITES_TESTS_LIT_FIXTURES_H

#include "support/headless.h"

struct BITMAP;
struct hd_image;
struct hd_sprite;

typedef pixel_fn pixel_painter;

// Headless Allegro; every record of the lit layer and of those below it
// back to its start values (the game's variables, its random numbers from
// seed 1, no data folder, no request to stop, direct input, the pointer's
// scale and place, no sprites, lights or level picture); every key, the
// mouse and its buttons released.  No frame: active_page keeps its start
// value, null, with which the lit renderers light a sprite wherever it is.
void start_fresh_lit();

// A black 160x120 frame in active_page, as the game has one from start-up
// on: the fresh starts of the layers above lit give one.  One bitmap for
// the whole program, made on the first call.
void use_black_frame();

// Saves a w x h 24-bit BMP painted by paint.  Returns 0 on success.
int write_bmp(const char *name, int w, int h, const pixel_painter &paint);

// Writes a colour/bump picture pair: colour (r, g, b) and height everywhere.
void write_picture_pair(const char *colour_file, const char *bump_file, int w, int h, int r, int g, int b, int height);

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

// A 640x80 level picture, all texels empty (height 0), overlay all mask colour.
hd_image *make_level_image();
// Paints texel (x, y) with a height and colour, and its overlay pixel.
void paint_level(hd_image *image, int x, int y, int height, int r, int g, int b);
void paint_level_rect(hd_image *image, int x, int y, int w, int h, int height, int r, int g, int b);

// A sprite of `frames` frames of frame_w x frame_h, strip stored exactly
// (stored_cols = frames * frame_w), at (x, y), every texel empty.
hd_sprite *make_sprite(int frame_w, int frame_h, int frames, int kind, int x, int y);
// Paints strip texel (column, row), and its pixel in `plain` (kinds 1, 2).
void paint_sprite(hd_sprite *s, int column, int row, int height, int r, int g, int b);
void paint_sprite_rect(hd_sprite *s, int column, int row, int w, int h, int height, int r, int g, int b);
// Rewrites lit_frame from the texels of cur_frame, at full light.
void paint_lit_frame(hd_sprite *s);
// Puts the sprite into the next slot and raises sprites_amount.
int add_sprite(hd_sprite *s);

// A creature light that gives every texel with normal (-1, 0) full light.
void light_everything_fully();

// The first differing pixel of two bitmaps of the same size, or false.
bool first_difference(BITMAP *a, BITMAP *b, int *x, int *y);

// A small deterministic random number generator.
unsigned next_random(unsigned *state);

#endif
