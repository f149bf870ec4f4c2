// The pass (game/pass.cpp): the ticks the timer counted, up to a second's
// worth, and in the camera build then the candle finder on the camera's
// newest picture, so the flame seen in one pass steers the ticks of the
// next, the finder reads the scroll those ticks left, and the mouse plays no
// part.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/state.h"
#include "camera/camera.h"
#include "game/fixtures.h"
#include "game/pass.h"
#include "game/tick.h"

namespace {

typedef std::vector<unsigned char> picture;

// A black camera picture with a white 3x3 flame centred on the pixel the
// finder numbers (column, row), columns from 1; column 0 gives no flame.
picture flame_at(int column, int row)
{
    picture p((size_t)CAMERA_BYTES, 0);
    if (column == 0)
        return p;
    for (int y = row - 1; y <= row + 1; y++)
        for (int x = column - 1; x <= column + 1; x++)
            for (int c = 0; c < 3; c++)
                p[((size_t)y * CAMERA_W + (x - 1)) * 3 + c] = 255;
    return p;
}

struct snapshot {
    float flx, fly, fmx, fmy, fintensity, fcandle;
    int mx, my, fstamina, candlesize, scroll;
    bool operator==(const snapshot &o) const
    {
        return flx == o.flx && fly == o.fly && fmx == o.fmx && fmy == o.fmy && fintensity == o.fintensity &&
               fcandle == o.fcandle && mx == o.mx && my == o.my && fstamina == o.fstamina &&
               candlesize == o.candlesize && scroll == o.scroll;
    }
};

snapshot now() { return {flx, fly, fmx, fmy, fintensity, fcandle, mx, my, fstamina, candlesize, scroll}; }

class CameraTick : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_fresh_ticks(0);
        fparameter = 1.0f;
    }

    // One pass, as far as the glowmite and the candle go: one tick, then the
    // finder.  With mouse_noise the mouse moves and clicks before every tick
    // as wildly as a player could make it.
    static snapshot pass(const picture &p, int mouse_noise, int i)
    {
        if (mouse_noise) {
            mouse_x = 613 * i % 640;
            mouse_y = 397 * i % 480;
            mouse_b = i % 4;
        }
        timer_proc();
        snapshot after_tick = now();
        find_candle_in(p.data(), p.size());
        return after_tick;
    }
};

// The flame steers: a first flame until the glowmite is there, a second one
// for a few passes, then none (the candle out of sight).  The glowmite flies
// on toward where the flame was last seen, in the dark.  The same passes with the
// mouse moving and clicking all the time give the same game, bit for bit.
TEST_F(CameraTick, FlameSteersAndTheMouseNever)
{
    struct stage {
        int column, row, passes;
    };
    // Camera (79, 55) is level (159 - 79 + 20, 55 - 20) = (100, 35) with the
    // view scrolled to 20; camera (87, 50) is level (92, 30).  Both lie
    // between the view columns where the view would follow the glowmite.
    const stage stages[] = {{79, 55, 60}, {87, 50, 6}, {0, 0, 40}};
    auto play = [&](int mouse_noise) {
        start_fresh_game();
        SetUp();
        flx = 90.0f;
        fly = 45.0f;
        fmx = flx;
        fmy = fly;
        scroll = 20;
        std::vector<snapshot> seen;
        int i = 0;
        for (const stage &s : stages) {
            picture p = flame_at(s.column, s.row);
            for (int k = 0; k < s.passes; k++)
                seen.push_back(pass(p, mouse_noise, i++));
        }
        return seen;
    };
    std::vector<snapshot> quiet = play(0);
    std::vector<snapshot> noisy = play(1);
    ASSERT_EQ(quiet.size(), noisy.size());
    for (size_t i = 0; i < quiet.size(); i++)
        EXPECT_TRUE(quiet[i] == noisy[i]) << "pass " << i;

    // The first tick still flies to the old pointer; from the second on to
    // the flame's: the light's column is the flame's mirrored column, its
    // strength 9 / 50 of a full one.  (The light's row is the glowmite's,
    // in the low zone.)
    const snapshot &second = quiet[1];
    EXPECT_EQ(second.fmx, 100.0f);
    EXPECT_EQ(second.mx, 100);
    EXPECT_EQ(second.my, (int)second.fly);
    EXPECT_LT(second.fly, 45.0f);
    EXPECT_EQ(second.candlesize, 9);
    EXPECT_EQ(second.fcandle, 9 / 50.0f);
    EXPECT_GT(second.fintensity, 0.0f);
    EXPECT_EQ(second.scroll, 20);

    // 60 passes of half a pixel bring it the 14 pixels to the first flame.
    const snapshot &at_first = quiet[59];
    EXPECT_LE(std::fabs(at_first.flx - 100.0f), 0.5f);
    EXPECT_LE(std::fabs(at_first.fly - 35.0f), 0.5f);

    // Out of sight after 6 passes toward the second flame: the tick sees no
    // flame and the light goes out, but the pointer's column stays at 92 and
    // the glowmite gets there all the same.  In the low zone each tick holds
    // the pointer's row on the glowmite and no flame sets it back, so from
    // the second dark pass on it flies level.
    const snapshot &dark = quiet[67];
    EXPECT_EQ(dark.candlesize, 0);
    EXPECT_EQ(dark.fcandle, 0.0f);
    EXPECT_EQ(dark.fintensity, 0.0f);
    EXPECT_EQ(dark.fmx, 92.0f);
    EXPECT_EQ(dark.mx, 92);
    EXPECT_EQ(dark.fmy, dark.fly);
    EXPECT_GT(std::fabs(dark.flx - 92.0f), 1.0f);
    const snapshot &last = quiet.back();
    EXPECT_LE(std::fabs(last.flx - 92.0f), 0.5f);
    EXPECT_EQ(last.scroll, 20);
    EXPECT_EQ(last.fly, dark.fly);
    EXPECT_EQ(last.fintensity, 0.0f);
}

// The pointer is where the flame is on the screen, so it moves with the view:
// a candle held still at the screen's right edge pulls the glowmite on as the
// view scrolls after it, all the way to the level's right end.
TEST_F(CameraTick, FlameAtTheScreensEdgeCarriesTheViewAlong)
{
    flx = 90.0f;
    fly = 40.0f;
    fmx = flx;
    fmy = fly;
    picture p = flame_at(10, 60);  // view column 149, level row 40
    // 540 columns at half a pixel a tick, and some to spare.
    for (int i = 0; i < 1200; i++)
        pass(p, 0, i);
    EXPECT_EQ(scroll, SCROLL_MAX);
    EXPECT_EQ(fmx, 149.0f + SCROLL_MAX);
    EXPECT_LE(std::fabs(flx - (149.0f + SCROLL_MAX)), 0.5f);
    EXPECT_LE(std::fabs(fly - 40.0f), 0.5f);
}

// The ticks of a pass, started as the tick's own tests start.
class Tick : public ::testing::Test {
protected:
    void SetUp() override { start_fresh_ticks(1); }
    void TearDown() override { mouse_driven = 1; }
};

// A pass runs every tick the timer counted, up to a second's worth: a longer
// stall (the process stopped) is dropped, said once on standard error.
TEST_F(Tick, APassCatchesUpASecondAndDropsALongerStall)
{
    struct pass_case {
        int counted, ran, reports;
    };
    const pass_case cases[] = {
        {0, 0, 0},
        {1, 1, 0},
        {MAX_PASS_TICKS, MAX_PASS_TICKS, 0},
        {MAX_PASS_TICKS + 1, MAX_PASS_TICKS, 1},
        {601, MAX_PASS_TICKS, 1},
    };
    for (const pass_case &c : cases) {
        reset_stall_report();
        testing::internal::CaptureStderr();
        for (int pass = 0; pass < 2; pass++) {
            fwave = 0.0f;
            tim = c.counted;
            run_pass_ticks();
            EXPECT_EQ(tim.load(), 0) << c.counted;
            EXPECT_EQ((int)fwave, c.ran) << c.counted;  // +1 per tick
        }
        std::string said = testing::internal::GetCapturedStderr();
        size_t reports = 0;
        for (size_t at = said.find("held up"); at != std::string::npos; at = said.find("held up", at + 1))
            reports++;
        EXPECT_EQ(reports, (size_t)c.reports) << c.counted << ": " << said;
    }
}

// A display switch's wait runs the ticks a stall runs, unreported; a real
// hold-up after it is still reported.
TEST_F(Tick, ASwitchsWaitIsDroppedUnreportedAndALaterHoldUpIsReported)
{
    struct step {
        bool after_switch;
        int counted, ran;
        const char *said;
    };
    const step steps[] = {
        {true, 66, MAX_PASS_TICKS, ""},  // the 2.2 s a switch took
        {false, 1, 1, ""},
        {false, 601, MAX_PASS_TICKS, "held up for 20.0 s"},
    };
    reset_stall_report();
    for (const step &s : steps) {
        if (s.after_switch)
            excuse_switch_wait();
        fwave = 0.0f;
        tim = s.counted;
        testing::internal::CaptureStderr();
        run_pass_ticks();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(tim.load(), 0) << s.counted;
        EXPECT_EQ((int)fwave, s.ran) << s.counted;
        if (*s.said)
            EXPECT_NE(said.find(s.said), std::string::npos) << said;
        else
            EXPECT_EQ(said, "") << s.counted;
    }
}

}  // namespace
