// Every level played through on the generated files with the game's own tick
// simulation, level set-up and warp step.  The pilot (tools/route) steers the
// pointer (the mouse of the mouse build) along a path it plans again every few
// ticks through open air, clear of every solid texel of the level and of the
// sprites' solid texels and the room they may move into, until the warp step
// changes the level.  The glowmite must never burst, nor run out of stamina.
// Routes: 1 to 2, 2 to 3, 3 to 4, 4 to 6, 4 to 5, 6 to 4, 5 to 1.
#include "route/pilot.h"

#include "state/state.h"
#include "base/random.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "levels/catalogue.h"
#include "levels/warp.h"
#include "game/resources.h"
#include "game/tick.h"
#include "support/headless.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int MAX_TICKS = 9000;  // five minutes of play per level
const int HIGH_ROWS = 30;    // above this row climbing costs stamina

struct route {
    int from, target;
};

// How one play of a level went.
struct play_record {
    std::string fault;  // empty when the exit was reached without a death
    int ticks = 0;      // play time until the level changed
    int waited = 0;     // ticks the pilot held still for a wandering sprite
    int highest_stretch = 0;  // longest run of ticks spent above row 30
    int lowest_stamina = 100;
    bool exhausted = false;   // the glowmite ran out of stamina and sank
};

std::string at(const char *what, int tick)
{
    return std::string(what) + " at (" + std::to_string((int)flx) + "," + std::to_string((int)fly) + ") at tick " +
           std::to_string(tick);
}

// Plays one level from its start until the warp step changes it.
play_record play(const route &r, unsigned seed)
{
    play_record rec;
    reset_all_state();
    seed_game_random(seed);
    current_level = r.from;
    beginlevel(r.from, 0);
    if (!level) {
        rec.fault = "the level picture did not load";
        return rec;
    }
    pilot_begin(r.target);
    int stuck = 0, stretch = 0;
    for (int tick = 0; tick < MAX_TICKS; tick++) {
        rec.ticks = tick + 1;
        // A way walled off for good is a fault of the level; a way closed for
        // a moment (a sprite passing) is waited out.
        stuck = pilot_steer() ? 0 : stuck + 1;
        if (stuck > 150) {
            rec.fault = at("no path", tick);
            return rec;
        }
        // One pass of the main loop per tick: the tick, then the warp step.
        timer_proc();
        check_lvl();
        if (gameover != 0) {
            rec.fault = at("the glowmite burst", tick) + " while the pilot was told to " + pilot_mode();
            return rec;
        }
        rec.waited = pilot_wait_ticks();
        if (current_level != r.from) {
            if (current_level != r.target)
                rec.fault = "warped to level " + std::to_string(current_level);
            return rec;
        }
        stretch = fly < HIGH_ROWS ? stretch + 1 : 0;
        rec.highest_stretch = std::max(rec.highest_stretch, stretch);
        rec.lowest_stamina = std::min(rec.lowest_stamina, fstamina);
        rec.exhausted = rec.exhausted || fregen;
    }
    rec.fault = "no warp within " + std::to_string(MAX_TICKS) + " ticks; glowmite at (" + std::to_string(fx) + "," +
                std::to_string(fy) + ")";
    return rec;
}

}  // namespace

// Each route is played with three fixed seeds of the runtime's random
// numbers (the wind, the wandering sprites), so that a pass is not the luck
// of one draw.  A player must manage it too: the glowmite never runs out of
// stamina on the way.
TEST(Playthrough, EveryExitIsReachedFromItsLevelsStart)
{
    start_headless_allegro();
    ASSERT_EQ(chdir(GLOW_DATA_DIR), 0);
    const route routes[] = {{1, 2}, {2, 3}, {3, 4}, {4, 6}, {4, 5}, {6, 4}, {5, 1}};
    const unsigned seeds[] = {20240611u, 7u, 1234567u};
    const char *only = std::getenv("GLOW_PLAYTHROUGH_SEED");  // one seed of one's own, to explore
    for (const route &r : routes)
        for (unsigned seed : seeds) {
            if (only)
                seed = (unsigned)std::strtoul(only, nullptr, 10);
            play_record rec = play(r, seed);
            EXPECT_EQ(rec.fault, "") << "level " << r.from << " to " << r.target << ", seed " << seed;
            EXPECT_FALSE(rec.exhausted) << "level " << r.from << " to " << r.target << ", seed " << seed;
            std::printf("level %i to %i, seed %u: %i ticks (%i waiting), at most %i ticks above row %i, "
                        "stamina down to %i\n",
                        r.from, r.target, seed, rec.ticks, rec.waited, rec.highest_stretch, HIGH_ROWS,
                        rec.lowest_stamina);
            if (only)
                break;
        }
}
