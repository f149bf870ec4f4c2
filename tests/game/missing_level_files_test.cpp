// Play over a level started with its files missing: the ticks and frames go
// on over the empty picture and the empty sprite slots the level start
// leaves.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "support/console.h"
#include "support/scratch.h"
#include "state/state.h"
#include "lit/hd_sprite.h"
#include "draw/frame.h"
#include "levels/catalogue.h"
#include "levels/level_files.h"
#include "game/fixtures.h"
#include "game/resources.h"
#include "game/tick.h"

namespace {

// Each case is a level start first, its console kept off the test's.
class MissingLevelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_fresh_game();
        dir = new scratch_folder;  // an empty working folder: nothing loads
    }
    void TearDown() override
    {
        reset_all_state();
        delete dir;
    }
    scratch_folder *dir = nullptr;

    static void begin(int number, int restart)
    {
        std::string err;
        console_of([&] { beginlevel(number, restart); }, &err);
    }
};

// The level start itself (what it says, the empty picture and slots it
// leaves) is the catalogue's test (tests/levels); here the game plays on.
TEST_F(MissingLevelFiles, PlayGoesOnOverAnEmptyLevel)
{
    begin(1, 0);
    ASSERT_NE(level, nullptr);
    // Ticks and frames over the empty level and empty slots.
    for (int i = 0; i < 120; i++) {
        timer_proc();
        clear_to_color(active_page, makecol(0, 0, 0));
        rysuj();
    }
    EXPECT_EQ(gameover, 0);
    EXPECT_EQ(fparameter, 1.0f);
}

TEST_F(MissingLevelFiles, PlayGoesOnPastASpriteThatFailed)
{
    write_level_files(1, "sprite3_b.bmp");
    begin(1, 0);
    ASSERT_NE(sprites[0], nullptr);
    ASSERT_EQ(sprites[1], nullptr);
    ASSERT_NE(sprites[2], nullptr);
    // The empty slot is skipped by the tick, the frame and a restart.
    for (int i = 0; i < 10; i++) {
        timer_proc();
        rysuj();
    }
    begin(1, 1);
    EXPECT_EQ(sprites[1], nullptr);
}

}  // namespace
