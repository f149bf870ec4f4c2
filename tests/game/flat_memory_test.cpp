// Memory over a long game: every death restarts the level and every warp
// starts another, so a game played for hours starts levels hundreds of
// times.  Whatever a start takes (pictures, sprite strips, the music's
// decoder and feeder, the lights) the next start must give back, or the game
// grows until it is killed.  The heap is counted block by block and byte by
// byte (support/heap_count.h), in the sanitizer build too.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "state/state.h"
#include "base/game_files.h"
#include "base/random.h"
#include "record/input.h"
#include "levels/catalogue.h"
#include "game/pass.h"
#include "game/resources.h"
#include "support/console.h"
#include "support/headless.h"
#include "support/heap_count.h"

namespace {

struct heap_mark {
    long blocks, bytes;
};

heap_mark heap_now() { return {heap_blocks_in_use(), heap_bytes_in_use()}; }

TEST(FlatMemory, TwoHundredLevelStartsLeaveTheHeapWhereTheFirstCyclesLeftIt)
{
    mouse_driven = 1;
    start_headless_allegro();
    set_data_folder(GLOW_DATA_DIR);
    ASSERT_TRUE(make_headless_game());
    seed_game_random(1);

    // Each level of the six started fresh and then restarted (a death), in
    // turn: twelve starts a cycle.  Between starts the game plays a few
    // passes with the pointer held still in front of the creature.
    const int STARTS = 200, CYCLE = 12;
    std::vector<heap_mark> after_cycle;
    // The console lines of 200 starts are kept off the test's output.
    console_of([&] {
        for (int start = 0; start < STARTS; start++) {
            current_level = start / 2 % 6 + 1;
            beginlevel(current_level, start % 2);
            mouse_x = 200;
            mouse_y = 240;
            for (int pass = 0; pass < 5; pass++) {
                tim = 2;
                take_pass_input();
                compose_pass();
                end_pass_input();
            }
            if (start % CYCLE == CYCLE - 1)
                after_cycle.push_back(heap_now());
        }
    });

    // The first cycle and the first return to level 1 leave a block the
    // libraries keep for good; from there on the number of blocks is the same
    // at the end of every cycle.  Some blocks change size from cycle to cycle
    // (a few hundred bytes either way, following what was played), so the
    // bytes may wobble but never grow: a leaked block shows in the count at
    // once, and a block that grows by 80 bytes a cycle passes a kilobyte by
    // the end.
    ASSERT_GE(after_cycle.size(), 3u);
    const heap_mark settled = after_cycle[1];
    long most_bytes = settled.bytes;
    for (size_t cycle = 2; cycle < after_cycle.size(); cycle++) {
        EXPECT_EQ(after_cycle[cycle].blocks, settled.blocks) << "blocks after cycle " << cycle + 1;
        EXPECT_LE(std::labs(after_cycle[cycle].bytes - settled.bytes), 1024)
            << "bytes after cycle " << cycle + 1 << " against " << settled.bytes << " after cycle 2";
        most_bytes = std::max(most_bytes, after_cycle[cycle].bytes);
    }
    EXPECT_LE(after_cycle[0].blocks, settled.blocks);
    std::fprintf(stderr,
                 "heap after cycle 1: %ld blocks, %ld bytes; after cycle 2: %ld blocks, %ld bytes; "
                 "after cycle %zu: %ld blocks, %ld bytes (at most %ld bytes in between)\n",
                 after_cycle[0].blocks, after_cycle[0].bytes, settled.blocks, settled.bytes,
                 after_cycle.size(), after_cycle.back().blocks, after_cycle.back().bytes, most_bytes);

    release_game_resources();
    set_data_folder(nullptr);
}

}  // namespace
