// The six levels as data: the start of each (glowmite, pointer, lighting
// proportions, scroll), its picture pair, sprites, lights, sprite
// connections, warp blocks and music.  The one place where a level is
// described: beginlevel puts these into play, the asset generator paints the
// pictures to fit them (where sprites stand and move, where the exits are),
// and the asset tests check the pictures against them.  Plain data, which
// needs only the names of the game's codes, so that anything may include it.
#ifndef GLOWMITES_LEVELS_LEVEL_TABLES_H
#define GLOWMITES_LEVELS_LEVEL_TABLES_H

#include "state/state.h"     // LEVEL_COUNT
#include "lit/hd_sprite.h"   // behaviour_code, sprite_kind

// Where a level starts: set on a fresh start and on every restart.
struct level_environment {
    float flx, fly;          // the glowmite
    float fmx, fmy;          // the pointer until the mouse or candle moves it
    int mouse_x, mouse_y;    // screen pixels
    float highlight, lowlight;
    int scroll;
};

// One load_hd_sprite call.
struct level_sprite {
    const char *colour_file, *bump_file;
    int x, y;
    behaviour_code behaviour;
    float anim_step;
    int param;
    sprite_kind kind;
    int frames;
};

// One set_light call.
struct level_light {
    int x, y;
    float phase, phase_step, base, flicker;
};

struct level_warp {
    int x1, y1, x2, y2, target;
};

// One sprite connection: the follower keeps (dx, dy) from the leader.
struct level_connection {
    int leader, follower, dx, dy;
};

// What a level is made of: loaded on a fresh start only.
struct level_content {
    const char *colour_file, *bump_file;
    const level_sprite *sprites;
    int sprite_count;
    const level_light *lights;
    int light_count;
    bool writes_connections;  // levels 1 and 2 leave the connection table alone
    const level_connection *connections;
    int connection_count;
    const level_warp *warps;
    int warp_count;
    const char *music;        // null: the music already playing goes on
};

inline const float WINDOW_STEP = static_cast<float>(3.14159265358979323846 / 20.0);

inline const level_environment level_environments[LEVEL_COUNT] = {
    {30.0f, 30.0f, 30.0f, 30.0f, 120, 120, 30.0f, 20.0f, 0},
    {0.0f, 32.0f, 10.0f, 32.0f, 20, 128, 40.0f, 30.0f, 0},
    {20.0f, 32.0f, 20.0f, 32.0f, 80, 128, 30.0f, 20.0f, 0},
    {20.0f, 32.0f, 20.0f, 32.0f, 80, 128, 30.0f, 20.0f, 0},
    {20.0f, 32.0f, 20.0f, 32.0f, 80, 128, 80.0f, 70.0f, 0},
    {465.0f, 55.0f, 465.0f, 55.0f, 260, 220, 30.0f, 20.0f, 400},
};

inline const level_sprite level1_sprites[] = {
    {"sprite_c.bmp", "sprite_b.bmp", 375, 35, BEHAVIOUR_NEAR_FORWARD, 0.5f, 5, KIND_LIT, 8},
    {"sprite3_c.bmp", "sprite3_b.bmp", 300, 20, BEHAVIOUR_SLEEPER, 0.5f, 5, KIND_LIT, 8},
    {"sprite8_c.bmp", "sprite8_b.bmp", 156, 20, BEHAVIOUR_LOOP, 0.3f, 5, KIND_LIT, 8},
};

inline const level_sprite level2_sprites[] = {
    {"sprite5_c.bmp", "sprite5_b.bmp", 180, 40, BEHAVIOUR_DRIFTER, 0.9f, 2, KIND_LIT, 8},
    {"sprite5_c.bmp", "sprite5_b.bmp", 200, 40, BEHAVIOUR_DRIFTER, 0.9f, 2, KIND_LIT, 8},
    {"sprite5_c.bmp", "sprite5_b.bmp", 220, 40, BEHAVIOUR_DRIFTER, 0.9f, 2, KIND_LIT, 8},
    {"sprite4_c.bmp", "sprite4_b.bmp", 180, 45, BEHAVIOUR_PLAY_PAST_SPRITE, 0.8f, 2, KIND_LIT, 8},
    {"sprite4_c.bmp", "sprite4_b.bmp", 200, 45, BEHAVIOUR_PLAY_PAST_SPRITE, 0.8f, 2, KIND_LIT, 8},
    {"sprite4_c.bmp", "sprite4_b.bmp", 220, 45, BEHAVIOUR_PLAY_PAST_SPRITE, 0.8f, 2, KIND_LIT, 8},
    {"sprite6_c.bmp", "sprite6_b.bmp", 344, 18, BEHAVIOUR_NEAR_FORWARD, 0.6f, 2, KIND_LIT, 8},
    {"sprite7_c.bmp", "sprite7_b.bmp", 491, 42, BEHAVIOUR_PLAY_PAST_SPRITE, 0.4f, 15, KIND_PLAIN_BEHIND, 8},
    {"skull2_c.bmp", "skull2_b.bmp", 540, 10, BEHAVIOUR_PLAY_PAST_COLUMN, 0.5f, 600, KIND_LIT, 8},
};

// Level 6 is level 3 again with only its first four sprites.  The plain
// sprites pass their colour strip as the bump strip too.
inline const level_sprite level3_sprites[] = {
    {"grass2_c.bmp", "grass2_b.bmp", 44, 40, BEHAVIOUR_IN_THE_WIND, 0.5f, 5, KIND_LIT, 8},
    {"lilflame1_c.bmp", "lilflame1_c.bmp", 536, 30, BEHAVIOUR_LOOP, 0.9f, 5, KIND_PLAIN_FRONT, 8},
    {"window_c.bmp", "window_c.bmp", 363, 54, BEHAVIOUR_LOOP, WINDOW_STEP, 0, KIND_PLAIN_FRONT, 8},
    {"window_c.bmp", "window_c.bmp", 423, 54, BEHAVIOUR_LOOP, WINDOW_STEP, 0, KIND_PLAIN_FRONT, 8},
    {"skull1_c.bmp", "skull1_b.bmp", -40, 5, BEHAVIOUR_PAUSE_AND_WALK, 0.2f, 8, KIND_LIT, 8},
    {"eye1_c.bmp", "eye1_c.bmp", 29, 11, BEHAVIOUR_NO_RULE, 0.1f, 5, KIND_PLAIN_BEHIND, 8},
    {"grass2_c.bmp", "grass2_b.bmp", 172, 40, BEHAVIOUR_IN_THE_WIND, 0.5f, 5, KIND_LIT, 8},
    {"scarecrow1_c.bmp", "scarecrow1_b.bmp", 156, 20, BEHAVIOUR_IN_THE_WIND, 0.5f, 5, KIND_LIT, 8},
};

inline const level_sprite level4_sprites[] = {
    {"record1_c.bmp", "record1_b.bmp", 452, 16, BEHAVIOUR_LOOP, 0.5f, 5, KIND_LIT, 8},
    {"fireplace1_c.bmp", "fireplace1_c.bmp", 390, 65, BEHAVIOUR_LOOP, 0.8f, 5, KIND_PLAIN_BEHIND, 8},
    {"spider1_c.bmp", "spider1_b.bmp", 280, 10, BEHAVIOUR_NEAR_FORWARD, 0.5f, 5, KIND_LIT, 11},
};

inline const level_light level3_lights[] = {
    {547, 35, 0.0f, 1.0f, 20.0f, 5.0f},
    {527, 35, 0.0f, 1.1f, 20.0f, 5.0f},
    {368, 54, 0.0f, 0.2f, 20.0f, 5.0f},
    {428, 54, 0.0f, 0.2f, 20.0f, 5.0f},
};

inline const level_light level4_lights[] = {
    {395, 68, 0.0f, 1.0f, 60.0f, 8.0f},
    {238, 50, 0.0f, 1.0f, 20.0f, 1.0f},
    {248, 50, 0.0f, 1.0f, 20.0f, 1.0f},
};

// The eye follows the skull 19 columns right and 6 rows down, on its frame.
inline const level_connection level3_connections[] = {{4, 5, 19, 6}};

inline const level_warp level1_warps[] = {{630, 0, 640, 80, 2}};
inline const level_warp level2_warps[] = {{630, 0, 640, 80, 3}};
inline const level_warp level3_warps[] = {{335, 45, 340, 60, 4}};
inline const level_warp level4_warps[] = {{633, 30, 640, 50, 6}, {460, 20, 465, 30, 5}};
inline const level_warp level5_warps[] = {{630, 0, 640, 80, 1}};

#define ROWS(table) table, static_cast<int>(sizeof table / sizeof table[0])

inline const level_content level_contents[LEVEL_COUNT] = {
    {"level1_c.bmp", "level1_b.bmp", ROWS(level1_sprites), nullptr, 0, false, nullptr, 0,
     ROWS(level1_warps), "lv1.mp3"},
    {"level2b_c.bmp", "level2b_b.bmp", ROWS(level2_sprites), nullptr, 0, false, nullptr, 0,
     ROWS(level2_warps), "woodland.ogg"},
    {"level3_c.bmp", "level3_b.bmp", ROWS(level3_sprites), ROWS(level3_lights), true,
     ROWS(level3_connections), ROWS(level3_warps), "orva.ogg"},
    {"level4_c.bmp", "level4_b.bmp", ROWS(level4_sprites), ROWS(level4_lights), true, nullptr, 0,
     ROWS(level4_warps), "lurking.ogg"},
    {"zimbe_c.bmp", "zimbe_b.bmp", nullptr, 0, nullptr, 0, true, nullptr, 0, ROWS(level5_warps),
     "zimbe.ogg"},
    {"level3_c.bmp", "level3_b.bmp", level3_sprites, 4, ROWS(level3_lights), true, nullptr, 0,
     ROWS(level3_warps), nullptr},
};

#undef ROWS

#endif
