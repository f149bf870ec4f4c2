// Warp blocks and the warp step: exclusive bounds, the first-block rule, the
// fade's rise and fall, and the level change it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console.h"
#include "support/scratch.h"
#include "state/state.h"
#include "levels/catalogue.h"
#include "levels/fixtures.h"
#include "levels/level_files.h"
#include "levels/warp.h"


namespace {

class Warp : public ::testing::Test {
protected:
    void SetUp() override { start_fresh_levels(); }

    static void stand(int x, int y)
    {
        fx = x;
        fy = y;
    }

    // One pass's warp step; a level it starts prints its lines (kept here).
    static std::string pass()
    {
        return console_of([] { check_lvl(); });
    }
};

TEST_F(Warp, BoundsAreExclusiveOnAllFourSides)
{
    set_warpblock(0, 630, 0, 640, 80, 2);  // level 1's exit
    struct {
        int x, y, target;
    } cases[] = {
        {630, 40, 0}, {631, 40, 2}, {639, 40, 2}, {640, 40, 0},
        {635, 0, 0},  {635, 1, 2},  {635, 79, 2}, {635, 80, 0},
    };
    for (const auto &c : cases) {
        stand(c.x, c.y);
        EXPECT_EQ(in_warpblocks(), c.target) << c.x << "," << c.y;
    }
}

TEST_F(Warp, TheFirstBlockHoldingTheGlowmiteDecides)
{
    set_warpblock(0, 100, 10, 200, 50, 0);
    set_warpblock(1, 100, 10, 200, 50, 3);
    set_warpblock(2, 300, 10, 400, 50, 5);
    set_warpblock(3, 300, 10, 400, 50, 6);
    stand(150, 30);
    EXPECT_EQ(in_warpblocks(), 0) << "slot 0 leads nowhere and hides slot 1";
    stand(350, 30);
    EXPECT_EQ(in_warpblocks(), 5);
    stand(250, 30);
    EXPECT_EQ(in_warpblocks(), 0);
}

TEST_F(Warp, FadeRisesInFourPassesAndTheLevelChangesOnTheFourth)
{
    scratch_folder dir;
    current_level = 4;
    set_warpblock(1, 460, 20, 465, 30, 5);  // level 4's small block
    stand(462, 25);
    std::vector<int> fades;
    std::vector<std::string> consoles;
    for (int i = 0; i < 4; i++) {
        consoles.push_back(pass());
        fades.push_back(fade);
    }
    EXPECT_EQ(fades, (std::vector<int>{80, 160, 240, 255}));
    EXPECT_EQ(consoles[2], "");
    EXPECT_EQ(current_level, 5);
    EXPECT_EQ(consoles[3].rfind("STARTING LEVEL 5\n", 0), 0u) << consoles[3];
    EXPECT_EQ(flx, 20.0f);  // level 5's start
    EXPECT_EQ(warpblocks[0].target, 1);
}

TEST_F(Warp, AfterAChangeTheFadeSinksInSixteenPasses)
{
    scratch_folder dir;
    fade = 255;
    stand(300, 40);
    std::vector<int> fades;
    for (int i = 0; i < 17; i++) {
        pass();
        fades.push_back(fade);
    }
    std::vector<int> expect;
    for (int f = 239; f > 0; f -= 16)
        expect.push_back(f);
    expect.push_back(0);
    expect.push_back(0);
    EXPECT_EQ(fades, expect);
}

TEST_F(Warp, APartlyRaisedFadeChangesSooner)
{
    scratch_folder dir;
    set_warpblock(0, 630, 0, 640, 80, 2);
    stand(635, 40);
    fade = 100;
    pass();
    EXPECT_EQ(fade, 180);
    EXPECT_EQ(current_level, 1);
    pass();
    EXPECT_EQ(fade, 255);
    EXPECT_EQ(current_level, 2);
}

// Levels 1 and 2 share their exit rectangle.  The new level's start position
// counts at once, so the full fade sinks on level 2 instead of carrying the
// glowmite straight on to level 3.
TEST_F(Warp, LevelsOneAndTwoShareAnExitYetLevelTwoIsPlayed)
{
    scratch_folder dir;
    console_of([] { beginlevel(1, 0); });
    stand(635, 40);
    for (int i = 0; i < 4; i++)
        pass();
    ASSERT_EQ(current_level, 2);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 32);
    pass();  // no tick in between
    EXPECT_EQ(current_level, 2);
    EXPECT_EQ(fade, 239);
}

TEST_F(Warp, ATargetBeyondLevelSixEndsTheGame)
{
    scratch_folder dir;
    set_warpblock(0, 0, 0, 100, 80, 7);
    stand(50, 40);
    flx = 12.5f;
    std::string console;
    for (int i = 0; i < 4; i++)
        console += pass();
    EXPECT_EQ(theend, 1);
    EXPECT_EQ(current_level, 7);
    EXPECT_EQ(fade, 255);
    EXPECT_EQ(console, "") << "nothing is set up";
    EXPECT_EQ(flx, 12.5f);
}

TEST_F(Warp, LevelSixKeepsLevelFoursSmallBlockLeadingNowhere)
{
    scratch_folder dir;
    console_of([] {
        beginlevel(4, 0);
        beginlevel(6, 0);
    });
    EXPECT_EQ(warpblocks[0].x1, 335);
    EXPECT_EQ(warpblocks[0].target, 4);
    EXPECT_EQ(warpblocks[1].x1, 460);
    EXPECT_EQ(warpblocks[1].y1, 20);
    EXPECT_EQ(warpblocks[1].x2, 465);
    EXPECT_EQ(warpblocks[1].y2, 30);
    EXPECT_EQ(warpblocks[1].target, 0);
    stand(462, 25);
    fade = 64;
    pass();
    EXPECT_EQ(fade, 48);
    EXPECT_EQ(in_warpblocks(), 0);
}

}  // namespace
