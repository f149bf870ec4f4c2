// Lit sprites: animation strips of equally wide frames, lit by the creature
// light, and the connections that make one sprite follow another.  Owns the
// sprite table of the level in play.
#ifndef GLOWMITES_LIT_HD_SPRITE_H
#define GLOWMITES_LIT_HD_SPRITE_H

#include "lit/hd_image.h"

struct BITMAP;

// Strip capacity: at most 2048 columns x 256 rows.  A strip is stored
// column-major with the rows it has and no more (texel of strip column x,
// row y is element x * stored_rows + y); reads past the stored columns and
// rows give zero texels, so a frame past the strip is fully transparent.
enum { HD_SPRITE_COLS = 2048, HD_SPRITE_ROWS = 256 };

// Texels, normals and plain strip when several sprites hold them (sprites of
// one level load that name the same files); freed with the last holder.
struct sprite_strip {
    texel *pixels;
    normal *normals;
    BITMAP *plain;
    int holders;
};

// How a sprite is drawn.  A lit sprite is lit by the creature light like the
// level and shows only through the level's transparent pixels; a plain one
// shows its colour strip as it is, behind or in front of the level, and
// vanishes while the scene is fully dark.
enum sprite_kind { KIND_LIT = 0, KIND_PLAIN_BEHIND = 1, KIND_PLAIN_FRONT = 2 };

// What a sprite does once per tick: the codes the level tables give, each
// with its rule in game/behaviours.cpp.  A code with no rule keeps the
// sprite on its frame (it still collides).
enum behaviour_code {
    BEHAVIOUR_NEAR_FORWARD = 1,     // forward while the glowmite is near, back when it leaves
    BEHAVIOUR_LOOP = 2,             // loops for ever
    BEHAVIOUR_SLEEPER = 6,          // wakes near the glowmite, walks home and sleeps when it leaves
    BEHAVIOUR_PLAY_PAST_SPRITE = 7, // forward while the glowmite is right of x - param
    BEHAVIOUR_DRIFTER = 8,          // woken for good, rises and drifts at random
    BEHAVIOUR_NO_RULE = 9,          // keeps its frame; a connection may move it (the eye)
    BEHAVIOUR_PAUSE_AND_WALK = 10,  // walks right, pausing on the last frame of each half
    BEHAVIOUR_IN_THE_WIND = 11,     // loops at a speed the wind pushes
    BEHAVIOUR_PLAY_PAST_COLUMN = 12 // forward while the glowmite is right of level column param
};

struct hd_sprite {
    texel *pixels;     // stored_cols * stored_rows, column-major, malloc'd
    normal *normals;   // same indexing as pixels
    int stored_cols;   // strip columns held in pixels/normals (the rest read as zero)
    int stored_rows;   // rows per stored column: the strip's height, at most 256
    int frame_w, frame_h;
    int x, y;
    int cur_frame;
    int start_x, start_y;
    int behaviour;     // a behaviour_code
    int param;
    int kind;          // a sprite_kind
    int counter;
    int frames;
    float anim_step;
    float anim_phase;
    BITMAP *lit_frame;  // frame_w x frame_h
    BITMAP *plain;      // colour strip, only for plain kinds
    // Null while the sprite alone owns pixels, normals and plain; otherwise
    // the record that owns them for every sprite holding them.
    sprite_strip *strip;
};

struct sprite_connection {
    int leader, follower, dx, dy;
};

enum { SPRITE_SLOTS = 32, CONNECTION_SLOTS = 32 };
extern hd_sprite *sprites[SPRITE_SLOTS];
extern int sprites_amount;
extern sprite_connection sprite_connections[CONNECTION_SLOTS];
extern int sprite_connections_count;

hd_sprite *load_hd_sprite(const char *colour_file, const char *bump_file, int x, int y,
                          int behaviour, float anim_step, int param, int kind, int frames);
void destroy_hd_sprite(hd_sprite *sprite);  // null is fine

// A sprite of its own (place, frames, behaviour, lit_frame) on the strip of
// `model`, as load_hd_sprite would make it from the model's files: the two
// hold one copy of the texels, normals and plain strip.  Null (nothing
// printed) when memory cannot be had or when kind wants a plain strip the
// model has not got: the caller loads the files instead.
hd_sprite *share_hd_sprite(hd_sprite *model, int x, int y, int behaviour, float anim_step, int param,
                           int kind, int frames);

// A sprite of a cols x rows strip cut into frames (rows past 256 are not
// stored and read as zero), every texel and normal zero, its lit_frame in
// the mask colour, no plain strip, at (0, 0) with behaviour 0; null when
// memory or the bitmap cannot be had.  Tests paint one themselves.
hd_sprite *create_blank_sprite(int cols, int rows, int frames);
void reset_hd_sprite(hd_sprite *sprite);
void render_hd_sprite(hd_sprite *sprite);
void sprite_connections_step();  // once per tick after the behaviours

// Height of strip texel (column, row); 0 outside the stored strip.
int hd_sprite_height_at(const hd_sprite *sprite, int column, int row);

void reset_sprites();  // releases every sprite, empties both tables

#endif
