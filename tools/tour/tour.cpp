// tour: the levels as a player sees them, without playing.  Every route of
// the game (1 to 2, 2 to 3, 3 to 4, 4 to 6, 4 to 5, 6 to 4, 5 to 1) is played
// by the pilot with the game's own level set-up, tick and warp step, and the
// frame the game would show (creature light, level lights, sprites, text
// strips, glowmite) is composed by the game's own frame composition every
// EVERY ticks.  The frames of one route are written side by side, five to a
// row, as "route_<from>_<to>.bmp" in the output folder; a line per route on
// standard output tells how it went.
//
//   tour DATA_FOLDER OUTPUT_FOLDER [EVERY [SEED]]
#include "route/pilot.h"

#include "state/state.h"
#include "base/game_files.h"
#include "platform/files.h"
#include "lit/hd_image.h"
#include "text/text_line.h"
#include "draw/frame.h"
#include "levels/catalogue.h"
#include "levels/warp.h"
#include "game/resources.h"
#include "game/tick.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int MAX_TICKS = 9000;
const int PER_ROW = 5;
const int GAP = 2;

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER OUTPUT_FOLDER [EVERY [SEED]]\n", argv[0]);
        return 2;
    }
    std::string out = argv[2];
    int every = argc > 3 ? std::atoi(argv[3]) : 30;
    if (every < 1)
        every = 1;
    unsigned seed = argc > 4 ? (unsigned)std::strtoul(argv[4], nullptr, 10) : 20240611u;
    // The output folder is made when missing (its parent must exist).
    std::string why;
    if (!make_folder(out, 0755, &why)) {
        std::fprintf(stderr, "tour: %s\n", why.c_str());
        return 1;
    }
    set_data_folder(argv[1]);

    struct route {
        int from, target;
    };
    const route routes[] = {{1, 2}, {2, 3}, {3, 4}, {4, 6}, {4, 5}, {6, 4}, {5, 1}};
    int failures = 0;
    for (const route &r : routes) {
        // The game as start-up leaves it, without a display or sound.
        if (!make_headless_game()) {
            std::fprintf(stderr, "tour: out of memory\n");
            return 1;
        }
        std::srand(seed);
        current_level = r.from;
        beginlevel(r.from, 0);
        if (!level) {
            std::fprintf(stderr, "tour: level %i did not load\n", r.from);
            failures++;
            release_game_resources();
            continue;
        }
        pilot_begin(r.target);
        std::vector<BITMAP *> frames;
        std::string result = "no warp";
        int tick = 0;
        for (; tick < MAX_TICKS; tick++) {
            pilot_steer();
            timer_proc();
            check_lvl();
            bool changed = current_level != r.from;
            if (tick % every == 0 || changed || gameover == 49) {
                // The frame of this pass, as the main loop composes it.
                clear_to_color(active_page, makecol(0, 0, 0));
                rysuj();
                BITMAP *copy = create_bitmap(FRAME_W, FRAME_H);
                blit(active_page, copy, 0, 0, 0, 0, FRAME_W, FRAME_H);
                frames.push_back(copy);
            }
            if (gameover == 49) {
                result = "burst at (" + std::to_string(fx) + "," + std::to_string(fy) + ")";
                break;
            }
            if (changed) {
                result = current_level == r.target ? "reached" : "warped to " + std::to_string(current_level);
                break;
            }
        }
        if (result != "reached")
            failures++;
        std::printf("level %i to %i: %s after %i ticks, %zu frames\n", r.from, r.target, result.c_str(), tick + 1,
                    frames.size());
        std::fflush(stdout);
        int rows = ((int)frames.size() + PER_ROW - 1) / PER_ROW;
        BITMAP *sheet = create_bitmap_ex(24, PER_ROW * (FRAME_W + GAP), rows * (FRAME_H + GAP));
        clear_to_color(sheet, makecol_depth(24, 40, 40, 40));
        for (size_t i = 0; i < frames.size(); i++) {
            int ox = (int)(i % PER_ROW) * (FRAME_W + GAP), oy = (int)(i / PER_ROW) * (FRAME_H + GAP);
            for (int y = 0; y < FRAME_H; y++)
                for (int x = 0; x < FRAME_W; x++) {
                    int c = getpixel(frames[i], x, y);
                    putpixel(sheet, ox + x, oy + y, makecol_depth(24, getr(c), getg(c), getb(c)));
                }
            destroy_bitmap(frames[i]);
        }
        std::string name = out + "/route_" + std::to_string(r.from) + "_" + std::to_string(r.target) + ".bmp";
        if (save_bmp(name.c_str(), sheet, nullptr) != 0) {
            std::fprintf(stderr, "tour: cannot write %s\n", name.c_str());
            failures++;
        }
        destroy_bitmap(sheet);
        release_game_resources();
    }
    return failures ? 1 : 0;
}
