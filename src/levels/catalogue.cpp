// The level catalogue: what each of the six levels is made of (start
// positions, picture pair, sprites, lights, connections, warp blocks, music),
// and `beginlevel`, which puts a level into play, fresh or as a restart after
// a death.  Owns `handle`, the music stream of the level.
#include "levels/catalogue.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/console.h"
#include "core/files.h"
#include "core/pointer.h"
#include "core/state.h"
#include "levels/warp.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/narration.h"
#include "text/text_line.h"

FSOUND_STREAM *handle = nullptr;

namespace {

// Table 1: the environment, set on a fresh start and on every restart.
struct environment {
    float flx, fly;          // the glowmite
    float fmx, fmy;          // the pointer until the mouse or candle moves it
    int mouse_x, mouse_y;    // screen pixels
    float highlight, lowlight;
    int scroll;
};

// One load_hd_sprite call.
struct sprite_row {
    const char *colour_file, *bump_file;
    int x, y, behaviour;
    float anim_step;
    int param, kind, frames;
};

// One set_light call.
struct light_row {
    int x, y;
    float phase, phase_step, base, flicker;
};

struct warp_row {
    int x1, y1, x2, y2, target;
};

// Tables 2 to 4: the content loaded on a fresh start only.
struct level_content {
    const char *colour_file, *bump_file;
    const sprite_row *sprites;
    int sprite_count;
    const light_row *lights;
    int light_count;
    bool writes_connections;  // levels 1 and 2 leave the connection table alone
    const sprite_connection *connections;
    int connection_count;
    const warp_row *warps;
    int warp_count;
    const char *music;        // null: the music already playing goes on
};

const float WINDOW_STEP = static_cast<float>(3.14159265358979323846 / 20.0);

const environment environments[6] = {
    {30.0f, 30.0f, 30.0f, 30.0f, 120, 120, 30.0f, 20.0f, 0},
    {0.0f, 32.0f, 10.0f, 32.0f, 20, 128, 40.0f, 30.0f, 0},
    {20.0f, 32.0f, 20.0f, 32.0f, 80, 128, 30.0f, 20.0f, 0},
    {20.0f, 32.0f, 20.0f, 32.0f, 80, 128, 30.0f, 20.0f, 0},
    {20.0f, 32.0f, 20.0f, 32.0f, 80, 128, 80.0f, 70.0f, 0},
    {465.0f, 55.0f, 465.0f, 55.0f, 260, 220, 30.0f, 20.0f, 400},
};

const sprite_row level1_sprites[] = {
    {"sprite_c.bmp", "sprite_b.bmp", 375, 35, 1, 0.5f, 5, 0, 8},
    {"sprite3_c.bmp", "sprite3_b.bmp", 300, 20, 6, 0.5f, 5, 0, 8},
    {"sprite8_c.bmp", "sprite8_b.bmp", 156, 20, 2, 0.3f, 5, 0, 8},
};

const sprite_row level2_sprites[] = {
    {"sprite5_c.bmp", "sprite5_b.bmp", 180, 40, 8, 0.9f, 2, 0, 8},
    {"sprite5_c.bmp", "sprite5_b.bmp", 200, 40, 8, 0.9f, 2, 0, 8},
    {"sprite5_c.bmp", "sprite5_b.bmp", 220, 40, 8, 0.9f, 2, 0, 8},
    {"sprite4_c.bmp", "sprite4_b.bmp", 180, 45, 7, 0.8f, 2, 0, 8},
    {"sprite4_c.bmp", "sprite4_b.bmp", 200, 45, 7, 0.8f, 2, 0, 8},
    {"sprite4_c.bmp", "sprite4_b.bmp", 220, 45, 7, 0.8f, 2, 0, 8},
    {"sprite6_c.bmp", "sprite6_b.bmp", 344, 18, 1, 0.6f, 2, 0, 8},
    {"sprite7_c.bmp", "sprite7_b.bmp", 491, 42, 7, 0.4f, 15, 1, 8},
    {"skull2_c.bmp", "skull2_b.bmp", 540, 10, 12, 0.5f, 600, 0, 8},
};

// Level 6 is level 3 again with only its first four sprites.  The plain
// sprites pass their colour strip as the bump strip too.
const sprite_row level3_sprites[] = {
    {"grass2_c.bmp", "grass2_b.bmp", 44, 40, 11, 0.5f, 5, 0, 8},
    {"lilflame1_c.bmp", "lilflame1_c.bmp", 536, 30, 2, 0.9f, 5, 2, 8},
    {"window_c.bmp", "window_c.bmp", 363, 54, 2, WINDOW_STEP, 0, 2, 8},
    {"window_c.bmp", "window_c.bmp", 423, 54, 2, WINDOW_STEP, 0, 2, 8},
    {"skull1_c.bmp", "skull1_b.bmp", -40, 5, 10, 0.2f, 8, 0, 8},
    {"eye1_c.bmp", "eye1_c.bmp", 29, 11, 9, 0.1f, 5, 1, 8},
    {"grass2_c.bmp", "grass2_b.bmp", 172, 40, 11, 0.5f, 5, 0, 8},
    {"scarecrow1_c.bmp", "scarecrow1_b.bmp", 156, 20, 11, 0.5f, 5, 0, 8},
};

const sprite_row level4_sprites[] = {
    {"record1_c.bmp", "record1_b.bmp", 452, 16, 2, 0.5f, 5, 0, 8},
    {"fireplace1_c.bmp", "fireplace1_c.bmp", 390, 65, 2, 0.8f, 5, 1, 8},
    {"spider1_c.bmp", "spider1_b.bmp", 280, 10, 1, 0.5f, 5, 0, 11},
};

const light_row level3_lights[] = {
    {547, 35, 0.0f, 1.0f, 20.0f, 5.0f},
    {527, 35, 0.0f, 1.1f, 20.0f, 5.0f},
    {368, 54, 0.0f, 0.2f, 20.0f, 5.0f},
    {428, 54, 0.0f, 0.2f, 20.0f, 5.0f},
};

const light_row level4_lights[] = {
    {395, 68, 0.0f, 1.0f, 60.0f, 8.0f},
    {238, 50, 0.0f, 1.0f, 20.0f, 1.0f},
    {248, 50, 0.0f, 1.0f, 20.0f, 1.0f},
};

// The eye follows the skull 19 columns right and 6 rows down, on its frame.
const sprite_connection level3_connections[] = {{4, 5, 19, 6}};

const warp_row level1_warps[] = {{630, 0, 640, 80, 2}};
const warp_row level2_warps[] = {{630, 0, 640, 80, 3}};
const warp_row level3_warps[] = {{335, 45, 340, 60, 4}};
const warp_row level4_warps[] = {{633, 30, 640, 50, 6}, {460, 20, 465, 30, 5}};
const warp_row level5_warps[] = {{630, 0, 640, 80, 1}};

#define ROWS(table) table, static_cast<int>(sizeof table / sizeof table[0])

const level_content contents[6] = {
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

// Step 2 of a fresh start: everything of the previous level goes.  The
// rectangles of the warp blocks and the lights' phases stay; only their
// `target` and `active` are cleared.
void drop_previous_level()
{
    reset_quotes();
    destroy_hd(level);
    level = nullptr;
    for (hd_sprite *&s : sprites) {
        destroy_hd_sprite(s);
        s = nullptr;
    }
    for (light &l : lights)
        l.active = 0;
    for (warp_block &b : warpblocks)
        b.target = 0;
}

void set_environment(int number)
{
    const environment &e = environments[number - 1];
    flx = e.flx;
    fly = e.fly;
    fmx = e.fmx;
    fmy = e.fmy;
    // The glowmite's whole position follows at once, so that a warp step run
    // before the next tick tests the new position, not the old level's: the
    // exits of levels 1 and 2 share one rectangle.
    fx = static_cast<int>(flx);
    fy = static_cast<int>(fly);
    place_pointer(e.mouse_x, e.mouse_y);
    highlight = e.highlight;
    lowlight = e.lowlight;
    // The strips exist from start-up on; a tool that plays levels without
    // them (like the text functions, this tolerates their absence) goes on.
    if (header)
        header->brightness = 1.0f;
    if (footer)
        footer->brightness = 1.0f;
    fstamina = 100;
    scroll = e.scroll;
    fparameter = 0.0f;
    gameover = 0;
}

// Step 8 of a fresh start.  A picture or sprite that cannot be loaded is
// named on stderr and play goes on: an empty level picture in its place, an
// empty sprite slot that the tick and the frame skip.  Only level 1 reports
// its failures on the console, as it always has.
void load_content(int number)
{
    const level_content &c = contents[number - 1];

    level = load_hd(game_file(c.colour_file).c_str(), game_file(c.bump_file).c_str());
    bool level_failed = level == nullptr;
    if (level_failed) {
        std::fprintf(stderr, "level %i: cannot load the level picture %s / %s; playing on an empty level\n",
                     number, game_file(c.colour_file).c_str(), game_file(c.bump_file).c_str());
        level = create_blank_hd(LEVEL_W, LEVEL_H);
    }

    sprites_amount = c.sprite_count;
    for (int i = 0; i < c.sprite_count; i++) {
        const sprite_row &s = c.sprites[i];
        sprites[i] = load_hd_sprite(game_file(s.colour_file).c_str(), game_file(s.bump_file).c_str(),
                                    s.x, s.y, s.behaviour, s.anim_step, s.param, s.kind, s.frames);
        if (!sprites[i])
            std::fprintf(stderr, "level %i: cannot load sprite %i from %s / %s; its slot stays empty\n",
                         number, i, game_file(s.colour_file).c_str(), game_file(s.bump_file).c_str());
    }

    if (number == 1) {
        if (level_failed)
            say("\n!!!LEVEL LOADING FAILED\n");
        for (int i = 0; i < sprites_amount; i++)
            if (!sprites[i])
                say("\n!!!LOADING SPRITE %i FAILED\n", i);
    }

    for (int i = 0; i < c.light_count; i++) {
        const light_row &l = c.lights[i];
        set_light(i, l.x, l.y, l.phase, l.phase_step, l.base, l.flicker);
    }

    if (c.writes_connections) {
        for (int i = 0; i < c.connection_count; i++)
            sprite_connections[i] = c.connections[i];
        sprite_connections_count = c.connection_count;
    }

    for (int i = 0; i < c.warp_count; i++) {
        const warp_row &w = c.warps[i];
        set_warpblock(i, w.x1, w.y1, w.x2, w.y2, w.target);
    }
}

// Step 11: levels 1 to 5 replace the music; level 6 keeps what plays.
void start_music(int number)
{
    const char *music = contents[number - 1].music;
    if (!music)
        return;
    if (handle)
        FSOUND_Stream_Close(handle);
    handle = FSOUND_Stream_Open(game_file(music).c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    if (handle)
        FSOUND_Stream_Play(0, handle);
    else
        std::fprintf(stderr, "level %i: cannot open the music %s; the level runs silent\n", number,
                     game_file(music).c_str());
}

}  // namespace

void beginlevel(int number, int restart)
{
    if (restart)
        say("RE");
    say("STARTING LEVEL %i\n", number);
    say("Stopping previously loaded level...");
    say(" OK!\n");

    if (!restart)
        drop_previous_level();

    // A restart keeps everything loaded and puts the sprites back home.
    if (restart)
        for (int i = 0; i < sprites_amount; i++)
            if (sprites[i])
                reset_hd_sprite(sprites[i]);

    if (number < 1 || number > 6) {
        say("DONE!\n");
        return;
    }

    say("Setting up enviroment\n");
    set_environment(number);
    say("  starting position [ %3.1f , %3.1f ]\n", static_cast<double>(flx), static_cast<double>(fly));
    say("  lighting proportions [ %3.1f , %3.1f ]\n", static_cast<double>(highlight),
        static_cast<double>(lowlight));
    say("Loading graphics...");

    if (!restart)
        load_content(number);

    if (number == 1)
        say(" OK!\n");

    say("Beggining audio stream...");
    if (!restart)
        start_music(number);
    if (!handle) {
        if (number == 1)
            say("!!!STREAMING OGG FAILED\n");
        else
            say("NO MUSIC!");
    }
    say(" OK!\n");
    say("DONE!\n");
}

void reset_catalogue()
{
    if (handle)
        FSOUND_Stream_Close(handle);
    handle = nullptr;
    destroy_hd(level);
    level = nullptr;
}
