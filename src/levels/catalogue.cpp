// The level catalogue: what each of the six levels is made of (start
// positions, picture pair, sprites, lights, connections, warp blocks, music),
// and `beginlevel`, which puts a level into play, fresh or as a restart after
// a death.  Owns `handle`, the music stream of the level.
#include "levels/catalogue.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/state.h"
#include "base/console.h"
#include "base/game_files.h"
#include "record/pointer.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/narration.h"
#include "text/text_line.h"
#include "levels/level_tables.h"
#include "levels/warp.h"

FSOUND_STREAM *handle = nullptr;

namespace {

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
    const level_environment &e = level_environments[number - 1];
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

// The first sprite loaded before slot i of this level from the same colour
// and bump files, or null.
hd_sprite *earlier_sprite_of(const level_content &c, int i)
{
    const level_sprite &s = c.sprites[i];
    for (int j = 0; j < i; j++) {
        const level_sprite &e = c.sprites[j];
        if (sprites[j] && std::strcmp(e.colour_file, s.colour_file) == 0 &&
            std::strcmp(e.bump_file, s.bump_file) == 0)
            return sprites[j];
    }
    return nullptr;
}

// Step 8 of a fresh start.  A picture or sprite that cannot be loaded is
// named on stderr and play goes on: an empty level picture in its place, an
// empty sprite slot that the tick and the frame skip.  Only level 1 reports
// its failures on the console, as it always has.
void load_content(int number)
{
    const level_content &c = level_contents[number - 1];

    level = load_hd(game_file(c.colour_file).c_str(), game_file(c.bump_file).c_str());
    bool level_failed = level == nullptr;
    if (level_failed) {
        std::fprintf(stderr, "level %i: cannot load the level picture %s / %s; playing on an empty level\n", number,
                     printable(game_file(c.colour_file)).c_str(), printable(game_file(c.bump_file)).c_str());
        level = create_blank_hd(LEVEL_W, LEVEL_H);
    }

    sprites_amount = c.sprite_count;
    for (int i = 0; i < c.sprite_count; i++) {
        const level_sprite &s = c.sprites[i];
        // A strip named again in this level is shared with the first sprite
        // that loaded it; a fresh start of the level reads every file anew.
        hd_sprite *model = earlier_sprite_of(c, i);
        sprites[i] = model ? share_hd_sprite(model, s.x, s.y, s.behaviour, s.anim_step, s.param, s.kind, s.frames)
                           : nullptr;
        if (!sprites[i])
            sprites[i] = load_hd_sprite(game_file(s.colour_file).c_str(), game_file(s.bump_file).c_str(),
                                        s.x, s.y, s.behaviour, s.anim_step, s.param, s.kind, s.frames);
        if (!sprites[i])
            std::fprintf(stderr, "level %i: cannot load sprite %i from %s / %s; its slot stays empty\n", number, i,
                         printable(game_file(s.colour_file)).c_str(), printable(game_file(s.bump_file)).c_str());
    }

    if (number == 1) {
        if (level_failed)
            say("\n!!!LEVEL LOADING FAILED\n");
        for (int i = 0; i < sprites_amount; i++)
            if (!sprites[i])
                say("\n!!!LOADING SPRITE %i FAILED\n", i);
    }

    for (int i = 0; i < c.light_count; i++) {
        const level_light &l = c.lights[i];
        set_light(i, l.x, l.y, l.phase, l.phase_step, l.base, l.flicker);
    }

    if (c.writes_connections) {
        for (int i = 0; i < c.connection_count; i++) {
            const level_connection &k = c.connections[i];
            sprite_connections[i] = sprite_connection{k.leader, k.follower, k.dx, k.dy};
        }
        sprite_connections_count = c.connection_count;
    }

    for (int i = 0; i < c.warp_count; i++) {
        const level_warp &w = c.warps[i];
        set_warpblock(i, w.x1, w.y1, w.x2, w.y2, w.target);
    }
}

// Step 11 of a fresh start: levels 1 to 5 replace the music; level 6 keeps
// what plays.
void start_music(int number)
{
    const char *music = level_contents[number - 1].music;
    if (!music)
        return;
    if (handle)
        FSOUND_Stream_Close(handle);
    handle = FSOUND_Stream_Open(game_file(music).c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    if (handle)
        FSOUND_Stream_Play(0, handle);
    else
        std::fprintf(stderr, "level %i: cannot open the music %s; the level runs silent\n", number,
                     printable(game_file(music)).c_str());
}

}  // namespace

// The steps of a level start, in order (the helpers above name them by
// number; a restart skips 2, 8 and 11, a fresh start skips 3):
//   1 "STARTING LEVEL", 2 drop the previous level, 3 put the sprites back
//   home, 4 stop here past the last level, 5 "Setting up enviroment",
//   6 the level's environment, 7 its console lines, 8 load its content,
//   9 level 1's " OK!", 10 "Beggining audio stream...", 11 its music,
//   12 what is said when no music plays, 13 "DONE!".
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

    if (number < 1 || number > LEVEL_COUNT) {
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
