// Making, resetting and releasing the game's resources, for start-up and for
// the headless replay alike.
#include "game/resources.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/state.h"
#include "base/game_files.h"
#include "record/input.h"
#include "record/pointer.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/font_file.h"
#include "text/narration.h"
#include "text/text_line.h"
#include "draw/glowmite.h"
#include "levels/catalogue.h"
#include "levels/warp.h"
#include "game/frames.h"
#include "game/pass.h"
#include "game/screenshots.h"

bool make_text_strips()
{
    letters = load_font_file(game_file(GAME_FONT_FILE).c_str());  // null, and one line on stderr, when unusable
    header = create_text_line();
    footer = create_text_line();
    return header && footer;
}

bool make_frame()
{
    active_page = create_bitmap(FRAME_W, FRAME_H);
    return active_page != nullptr;
}

// Allegro without a display: memory bitmaps in the game's 32-bit colour, as
// pictures are converted when the game loads them.
static void start_headless()
{
    if (!system_driver) {
        install_allegro(SYSTEM_NONE, &errno, std::atexit);
        set_color_depth(32);
        set_color_conversion(COLORCONV_TOTAL);
    }
}

bool make_headless_game()
{
    start_headless();
    std::string folder = data_folder();
    reset_all_state();
    set_data_folder(folder.c_str());
    if (!make_text_strips() || !make_frame()) {
        std::fprintf(stderr, "out of memory for the frame\n");
        release_game_resources();
        return false;
    }
    return true;
}

void release_game_resources()
{
    reset_catalogue();
    reset_sprites();
    destroy_text_line(header);
    destroy_text_line(footer);
    header = footer = nullptr;
    if (letters)
        destroy_font(letters);
    letters = nullptr;
    if (glass)
        destroy_sample(glass);
    glass = nullptr;
    if (active_page)
        destroy_bitmap(active_page);
    active_page = nullptr;
}

void reset_all_state()
{
    reset_game_state();
    reset_sprites();
    reset_lights();
    reset_quotes();
    reset_warpblocks();
    reset_particles();
    reset_catalogue();
    reset_screenshots();
    reset_frames();
    reset_stall_report();
    reset_input();
    set_data_folder(nullptr);
    screen_scale = 4;
}
