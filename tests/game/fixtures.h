// Fixtures for the game's own tests (tick, behaviours, levels, frame): a
// fresh game with its frame and text strips, level pictures and sprites built
// in memory, and a private working folder.
//
// The pictures are painted "as the renderers light them at full light": every
// solid texel gets the normal (-1, 0), and light_everything_fully() puts a
// huge creature light far to the right, so the real renderers give every such
// texel its own colour (and height-0 texels the mask colour).  The painters
// also write the overlay, lit frame and plain strip directly, so a test reads
// the same frame whether the renderers run or not.
#ifndef GLOWMITES_TESTS_GAME_FIXTURES_H
#define GLOWMITES_TESTS_GAME_FIXTURES_H

#include <string>

struct hd_image;
struct hd_sprite;

// Headless Allegro, every game record back to its start values, a black
// 160x120 frame in active_page, and both text strips zeroed (inactive, black).
void start_fresh_game();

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
void paint_sprite_rect(hd_sprite *s, int column, int row, int w, int h, int height, int r, int g,
                       int b);
// Rewrites lit_frame from the texels of cur_frame, at full light.
void paint_lit_frame(hd_sprite *s);
// Puts the sprite into the next slot and raises sprites_amount.
int add_sprite(hd_sprite *s);

// A creature light that gives every texel with normal (-1, 0) full light.
void light_everything_fully();

// Writes a colour/bump picture pair: colour (r, g, b) and height everywhere.
void write_picture_pair(const char *colour_file, const char *bump_file, int w, int h, int r, int g,
                        int b, int height);

#endif
