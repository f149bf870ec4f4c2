// The level loading benchmark: times beginlevel(level, 0), headless
// (Allegro SYSTEM_NONE, memory bitmaps in the game's 32-bit colour, the game's
// font and text strips made as start-up makes them, no sound device).
//
//   level_load --data FOLDER --fresh LEVEL   one load of LEVEL in this process
//   level_load --data FOLDER --after ROUNDS  every level once, then ROUNDS
//                                            rounds of levels 1..6
//
// The game's console lines go to standard output as always; the times go to
// standard error, one "level_load: level N: T ms" line per timed load.
// bench/level_load.sh runs it and prints the medians against the goal.
#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/state.h"
#include "base/game_files.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/font_file.h"
#include "text/narration.h"
#include "text/text_line.h"
#include "levels/catalogue.h"
#include "levels/level_tables.h"
#include "levels/warp.h"

// What the game has made before its first beginlevel, as the headless replay
// makes it (src/game/timedemo.cpp), without the program's own layer.
static bool start_game(const char *data)
{
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    reset_game_state();
    set_data_folder(data);
    letters = load_font_file(game_file(GAME_FONT_FILE).c_str());
    header = create_text_line();
    footer = create_text_line();
    active_page = create_bitmap(FRAME_W, FRAME_H);
    if (!letters || !header || !footer || !active_page) {
        std::fprintf(stderr, "level_load: cannot set up the game from %s\n", data);
        return false;
    }
    return true;
}

static void release_game()
{
    reset_catalogue();
    reset_sprites();
    reset_lights();
    reset_quotes();
    reset_warpblocks();
    destroy_text_line(header);
    destroy_text_line(footer);
    header = footer = nullptr;
    destroy_font(letters);
    letters = nullptr;
    destroy_bitmap(active_page);
    active_page = nullptr;
}

static double timed_load(int number)
{
    auto start = std::chrono::steady_clock::now();
    beginlevel(number, 0);
    auto end = std::chrono::steady_clock::now();
    std::fflush(stdout);
    double ms = std::chrono::duration<double, std::milli>(end - start).count();
    std::fprintf(stderr, "level_load: level %d: %.3f ms\n", number, ms);
    return ms;
}

int main(int argc, char **argv)
{
    const char *data = "build/data";
    int fresh = 0, rounds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--data"))
            data = argv[i + 1];
        else if (!std::strcmp(argv[i], "--fresh"))
            fresh = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--after"))
            rounds = std::atoi(argv[i + 1]);
    }
    if ((fresh < 1 || fresh > LEVEL_COUNT) && rounds < 1) {
        std::fprintf(stderr, "usage: level_load [--data FOLDER] (--fresh LEVEL | --after ROUNDS)\n");
        return 2;
    }
    if (!start_game(data))
        return 1;
    if (fresh) {
        timed_load(fresh);
    } else {
        // Every level once, untimed, so that each timed load comes after
        // the other levels have been loaded.
        for (int number = 1; number <= LEVEL_COUNT; number++)
            beginlevel(number, 0);
        std::fflush(stdout);
        for (int r = 0; r < rounds; r++)
            for (int number = 1; number <= LEVEL_COUNT; number++)
                timed_load(number);
    }
    release_game();
    return 0;
}
