// The sprite behaviours: the rule of every behaviour code, the trigger band,
// the collision with the glowmite and the clamp of the drawn frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "state/state.h"
#include "base/random.h"
#include "lit/fixtures.h"
#include "lit/hd_sprite.h"
#include "draw/glowmite.h"
#include "game/behaviours.h"
#include "game/fixtures.h"
#include "game/tick.h"

namespace {

// A seed whose first game_random() % 4 is r: 0 right, 1 left, 2 down, 3 up.
unsigned seed_for_step(int r)
{
    for (unsigned seed = 1;; seed++) {
        seed_game_random(seed);
        if (game_random() % 4 == r)
            return seed;
    }
}

class Behaviours : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_fresh_game();
        far_away();
    }

    // A 10x10-frame sprite at column 100, row 40 unless told otherwise.
    hd_sprite *sprite(int behaviour, float step, int param, int frames = 8, int kind = 0,
                      int x = 100, int y = 40)
    {
        hd_sprite *s = make_sprite(10, 10, frames, kind, x, y);
        s->behaviour = behaviour;
        s->anim_step = step;
        s->param = param;
        add_sprite(s);
        return s;
    }

    static void far_away()
    {
        fx = -1000;
        fy = -1000;
    }

    static void run(hd_sprite *s, int ticks = 1)
    {
        for (int i = 0; i < ticks; i++)
            sprite_behaviour(s);
    }
};

TEST_F(Behaviours, LoopingSpriteLandsExactlyOnFramesAndIsDrawnAtSeven)
{
    hd_sprite *s = sprite(2, 0.5f, 5);
    run(s, 15);
    EXPECT_EQ(s->anim_phase, 7.5f);
    EXPECT_EQ(s->cur_frame, 7);
    run(s);  // 8.0 is kept: an advance only wraps above `frames`
    EXPECT_EQ(s->anim_phase, 8.0f);
    EXPECT_EQ(s->cur_frame, 7);
    run(s);
    EXPECT_EQ(s->anim_phase, 0.5f);
    EXPECT_EQ(s->cur_frame, 0);
}

// The collision sees the frame the rule left, before the clamp: frame 8 of an
// eight-frame strip lies past its end and holds nothing solid.
TEST_F(Behaviours, CollisionUsesTheUnclampedFrameAndNothingPastTheStripIsSolid)
{
    struct {
        float phase_before;
        int expect_gameover;
    } cases[] = {{7.0f, 50}, {7.5f, 0}};
    for (const auto &c : cases) {
        start_fresh_game();
        hd_sprite *s = sprite(2, 0.5f, 5);
        paint_sprite_rect(s, 0, 0, 80, 10, 30, 200, 200, 200);
        s->anim_phase = c.phase_before;
        fx = 103;
        fy = 43;
        run(s);
        EXPECT_EQ(gameover, c.expect_gameover) << "phase before " << c.phase_before;
        EXPECT_LE(s->cur_frame, 7);
    }
}

TEST_F(Behaviours, NearForwardHoldsAtSevenAndCollidesOnFramesBeyondIt)
{
    // Eleven frames, only frame 10 solid: drawn at 7, yet deadly on 10.
    hd_sprite *s = sprite(1, 0.5f, 5, 11);
    paint_sprite_rect(s, 100, 0, 10, 10, 30, 200, 200, 200);
    fx = 104;
    fy = 44;
    s->anim_phase = 9.0f;
    gameover = 5;  // no death yet: watch the phase
    run(s);
    EXPECT_EQ(s->anim_phase, 9.5f);
    run(s);
    EXPECT_EQ(s->anim_phase, 10.0f);
    EXPECT_EQ(s->cur_frame, 7);
    run(s, 2);
    EXPECT_EQ(s->anim_phase, 11.0f);  // exactly `frames` is kept
    run(s);
    EXPECT_EQ(s->anim_phase, 7.0f);  // past 11 it drops back to 7.0
    EXPECT_EQ(s->cur_frame, 7);

    gameover = 0;
    s->anim_phase = 9.5f;
    run(s);
    EXPECT_EQ(gameover, 50) << "frame 10 is solid even though frame 7 is drawn";
}

TEST_F(Behaviours, NearForwardRewindsWhenTheGlowmiteLeaves)
{
    hd_sprite *s = sprite(1, 0.5f, 5);
    s->anim_phase = 3.0f;
    run(s);
    EXPECT_EQ(s->anim_phase, 2.5f);
    EXPECT_EQ(s->cur_frame, 2);
    s->anim_phase = 0.2f;
    run(s);
    EXPECT_EQ(s->anim_phase, 0.0f);
    EXPECT_EQ(s->cur_frame, 0);
}

// Sprite at column 100, 10 wide, param 5: the band is 95 < fx < 115.
TEST_F(Behaviours, TriggerBandIsStrictOnBothSides)
{
    struct {
        int fx;
        bool inside;
    } cases[] = {{94, false}, {95, false}, {96, true}, {105, true}, {114, true}, {115, false}};
    for (const auto &c : cases) {
        start_fresh_game();
        hd_sprite *s = sprite(1, 0.5f, 5);
        fx = c.fx;
        fy = -1000;
        run(s);
        EXPECT_EQ(s->anim_phase, c.inside ? 0.5f : 0.0f) << "fx " << c.fx;
    }
}

TEST_F(Behaviours, EveryCodeInATable)
{
    struct expectation {
        const char *what;
        int behaviour;
        float step;
        int param;
        int kind;
        int glowmite_x;  // fy is always far away: no collision here
        float phase_before;
        int frame_before;
        float phase_after;
        int frame_after;
        int x_after, y_after;
    } cases[] = {
        {"1 near", 1, 0.5f, 5, 0, 105, 1.0f, 1, 1.5f, 1, 100, 40},
        {"1 away", 1, 0.5f, 5, 0, 0, 1.0f, 1, 0.5f, 0, 100, 40},
        {"2 always", 2, 0.3f, 5, 0, 0, 7.9f, 7, 8.2f - 8.0f, 0, 100, 40},
        {"6 near, asleep", 6, 0.5f, 5, 0, 105, 1.0f, 1, 1.5f, 1, 100, 40},
        {"6 home, away", 6, 0.5f, 5, 0, 0, 1.0f, 1, 0.5f, 0, 100, 40},
        {"7 right of column, lit", 7, 0.8f, 2, 0, 99, 7.9f, 7, 7.0f, 7, 100, 40},
        {"7 right of column, plain", 7, 0.8f, 2, 1, 99, 0.0f, 3, 0.0f, 4, 100, 40},
        {"7 plain holds 7", 7, 0.8f, 2, 1, 99, 0.0f, 7, 0.0f, 7, 100, 40},
        {"7 on the column", 7, 0.8f, 2, 0, 98, 2.0f, 2, 2.0f, 2, 100, 40},
        {"8 asleep", 8, 0.9f, 2, 0, 0, 0.0f, 3, 0.0f, 3, 100, 40},
        {"8 woken", 8, 0.9f, 2, 0, 105, 0.0f, 0, 1.8f, 1, 100, 39},
        {"8 awake, away", 8, 0.9f, 2, 0, 0, 2.0f, 2, 2.9f, 2, 100, 39},
        {"9 has no rule", 9, 0.1f, 5, 1, 105, 0.0f, 0, 0.0f, 0, 100, 40},
        {"11 in a calm", 11, 0.5f, 5, 0, 0, 1.0f, 1, 1.5f, 1, 100, 40},
        {"12 right of column 600", 12, 0.5f, 600, 0, 601, 2.0f, 2, 2.5f, 2, 100, 40},
        {"12 on column 600", 12, 0.5f, 600, 0, 600, 2.0f, 2, 2.0f, 2, 100, 40},
        {"12 plain", 12, 0.5f, 600, 1, 601, 0.0f, 5, 0.0f, 6, 100, 40},
        {"unknown code", 3, 0.5f, 5, 0, 105, 2.0f, 9, 2.0f, 7, 100, 40},
    };
    for (const auto &c : cases) {
        start_fresh_game();
        wind = 0.0f;
        hd_sprite *s = sprite(c.behaviour, c.step, c.param, 8, c.kind);
        s->anim_phase = c.phase_before;
        s->cur_frame = c.frame_before;
        fx = c.glowmite_x;
        fy = -1000;
        run(s);
        EXPECT_FLOAT_EQ(s->anim_phase, c.phase_after) << c.what;
        EXPECT_EQ(s->cur_frame, c.frame_after) << c.what;
        EXPECT_EQ(s->x, c.x_after) << c.what;
        EXPECT_EQ(s->y, c.y_after) << c.what;
    }
}

TEST_F(Behaviours, SleeperShiversOnceAwake)
{
    struct {
        int r, dx, dy;
    } steps[] = {{0, 1, 0}, {1, -1, 0}, {2, 0, 1}, {3, 0, -1}};
    for (const auto &c : steps) {
        start_fresh_game();
        hd_sprite *s = sprite(6, 0.5f, 5);
        s->anim_phase = 3.5f;
        fx = 105;
        fy = -1000;
        seed_game_random(seed_for_step(c.r));
        run(s);
        EXPECT_EQ(s->anim_phase, 4.0f);
        EXPECT_EQ(s->x, 100 + c.dx) << "step " << c.r;
        EXPECT_EQ(s->y, 40 + c.dy) << "step " << c.r;
    }
    // Below phase 4 it only wakes: no step.
    start_fresh_game();
    hd_sprite *s = sprite(6, 0.5f, 5);
    s->anim_phase = 3.0f;
    fx = 105;
    run(s);
    EXPECT_EQ(s->anim_phase, 3.5f);
    EXPECT_EQ(s->x, 100);
    EXPECT_EQ(s->y, 40);
}

TEST_F(Behaviours, SleeperWalksHomeAndFallsAsleepThere)
{
    hd_sprite *s = sprite(6, 0.5f, 5);
    s->x = 103;
    s->y = 38;
    s->anim_phase = 4.0f;
    std::vector<int> xs, ys;
    std::vector<float> phases;
    for (int i = 0; i < 5; i++) {
        run(s);
        xs.push_back(s->x);
        ys.push_back(s->y);
        phases.push_back(s->anim_phase);
    }
    EXPECT_EQ(xs, (std::vector<int>{102, 101, 100, 100, 100}));
    EXPECT_EQ(ys, (std::vector<int>{39, 40, 40, 40, 40}));
    // Away from home it keeps advancing; from the tick it arrives it rewinds.
    EXPECT_EQ(phases, (std::vector<float>{4.5f, 5.0f, 4.5f, 4.0f, 3.5f}));

    s->anim_phase = 2.0f;
    run(s, 10);
    EXPECT_EQ(s->anim_phase, 0.0f);
    EXPECT_EQ(s->cur_frame, 0);
}

TEST_F(Behaviours, DrifterRisesToRowTwentyAndStaysWithinTheLevel)
{
    hd_sprite *s = sprite(8, 0.1f, 2, 8, 0, 100, 30);
    s->anim_phase = 0.5f;  // awake, far below phase 4: no random steps yet
    run(s, 10);
    EXPECT_EQ(s->y, 20);
    run(s, 5);
    EXPECT_EQ(s->y, 20);

    // Once at phase 4 it drifts; the rows stay within 0..80 however long.
    for (unsigned seed = 1; seed <= 20; seed++) {
        start_fresh_game();
        seed_game_random(seed);
        hd_sprite *d = sprite(8, 0.9f, 2, 8, 0, 100, seed % 2 ? 0 : 80);
        d->anim_phase = 4.0f;
        for (int i = 0; i < 300; i++) {
            run(d);
            ASSERT_GE(d->y, 0);
            ASSERT_LE(d->y, 80);
        }
    }
}

TEST_F(Behaviours, DrifterSkipsARowStepThatLeavesTheLevel)
{
    struct {
        int y_before, r, y_after;
    } cases[] = {
        {0, 3, 0},    // up from row 0: skipped
        {0, 2, 1},    // down from row 0
        {81, 2, 80},  // climbs to 80, then down to 81 is skipped
        {21, 2, 21},  // climbs to 20, then down to 21
    };
    for (const auto &c : cases) {
        start_fresh_game();
        hd_sprite *s = sprite(8, 0.5f, 2, 8, 0, 100, c.y_before);
        s->anim_phase = 4.0f;
        seed_game_random(seed_for_step(c.r));
        run(s);
        EXPECT_EQ(s->y, c.y_after) << "from " << c.y_before << " step " << c.r;
    }
}

// With param 8 and 8 frames the walker stops for 8 ticks on frames 3 and 7.
TEST_F(Behaviours, WalkerPausesOnTheLastFrameOfEachHalf)
{
    hd_sprite *s = sprite(10, 0.25f, 8);
    std::vector<int> frozen_on;  // frame of every tick that left the phase alone
    int moves_while_frozen = 0;
    for (int i = 0; i < 80; i++) {
        float before = s->anim_phase;
        int x_before = s->x;
        run(s);
        if (s->anim_phase == before) {
            frozen_on.push_back(s->cur_frame);
            moves_while_frozen += s->x != x_before;
        }
    }
    std::vector<int> expect(8, 3);
    expect.insert(expect.end(), 8, 7);
    expect.insert(expect.end(), 8, 3);
    ASSERT_GE(frozen_on.size(), 24u);
    frozen_on.resize(24);
    EXPECT_EQ(frozen_on, expect);
    EXPECT_EQ(moves_while_frozen, 0);
    EXPECT_GT(s->x, 100);
}

TEST_F(Behaviours, WalkerWithoutPauseNeverStops)
{
    hd_sprite *s = sprite(10, 0.25f, 0);
    for (int i = 0; i < 100; i++) {
        float before = s->anim_phase;
        run(s);
        ASSERT_NE(s->anim_phase, before) << "tick " << i;
    }
}

// It moves a column whenever 10 x anim_step x anim_phase passes a whole number.
TEST_F(Behaviours, WalkerStepsWhenTenStepTimesPhaseCrossesAWholeNumber)
{
    struct {
        float step, phase;
        int dx;
    } cases[] = {
        {0.5f, 1.5f, 1},   // 7.5 -> 10
        {0.1f, 1.0f, 0},   // 1.0 -> 1.1
        {0.1f, 0.95f, 1},  // 0.95 -> 1.05
        {0.2f, 0.0f, 0},   // 0 -> 0.4
    };
    for (const auto &c : cases) {
        start_fresh_game();
        hd_sprite *s = sprite(10, c.step, 8);
        s->anim_phase = c.phase;
        s->cur_frame = 0;  // not a pause frame
        run(s);
        EXPECT_EQ(s->x, 100 + c.dx) << c.step << " at " << c.phase;
    }
    // Its speed grows with the square of anim_step.
    start_fresh_game();
    hd_sprite *slow = sprite(10, 0.1f, 0);
    hd_sprite *fast = sprite(10, 0.2f, 0);
    run(slow, 800);
    run(fast, 800);
    float ratio = float(fast->x - 100) / float(slow->x - 100);
    EXPECT_NEAR(ratio, 4.0f, 0.5f);
}

TEST_F(Behaviours, WalkerOfFewerThanTwoFramesNeverDividesByZero)
{
    for (int frames : {1, 0}) {
        start_fresh_game();
        hd_sprite *s = sprite(10, 0.5f, 8, frames);
        run(s, 20);
        EXPECT_GT(s->x, 100) << frames << " frames: no pause, it just walks";
    }
}

TEST_F(Behaviours, WindSpeedStaysBetweenPointFourAndOne)
{
    hd_sprite *s = sprite(11, 0.5f, 5);
    wind = -0.05f;
    run(s, 3);
    EXPECT_EQ(s->anim_step, 0.4f);
    run(s, 10);
    EXPECT_EQ(s->anim_step, 0.4f);

    s->anim_step = 1.0f;
    wind = 255.0f / 2560.0f - 0.05f;
    run(s, 5);
    EXPECT_EQ(s->anim_step, 1.0f);

    s->anim_step = 0.5f;
    s->anim_phase = 7.9f;
    wind = 0.0f;
    run(s);
    float wrapped = 7.9f + 0.5f;
    wrapped -= 8.0f;
    EXPECT_EQ(s->anim_phase, wrapped);  // wrapped past 8
}

TEST_F(Behaviours, CollisionOnlyInsideTheFrameAndOnlyOnSolidTexels)
{
    struct {
        int dx, dy, height, gameover_before, gameover_after;
    } cases[] = {
        {1, 1, 30, 0, 50},  {9, 9, 30, 0, 50},  {5, 5, 21, 0, 50},
        {5, 5, 20, 0, 0},   // height 20 is not solid
        {0, 5, 30, 0, 0},   // left column never collides
        {5, 0, 30, 0, 0},   // top row never collides
        {10, 5, 30, 0, 0},  // one past the frame
        {5, 10, 30, 0, 0},  {-1, 5, 30, 0, 0},
        {5, 5, 30, 30, 30},  // already bursting: no second death
    };
    for (const auto &c : cases) {
        start_fresh_game();
        hd_sprite *s = sprite(9, 0.0f, 0);  // no rule: stays on frame 0
        paint_sprite_rect(s, 0, 0, 10, 10, c.height, 100, 100, 100);
        gameover = c.gameover_before;
        fparameter = 0.5f;
        fx = 100 + c.dx;
        fy = 40 + c.dy;
        run(s);
        EXPECT_EQ(gameover, c.gameover_after) << c.dx << "," << c.dy << " h " << c.height;
        if (c.gameover_after == 50) {
            EXPECT_EQ(fparameter, 10.0f);
            for (const particle &p : particles) {
                EXPECT_TRUE(p.alive);
                EXPECT_EQ(p.x, fx);
                EXPECT_EQ(p.y, fy);
            }
        } else {
            EXPECT_EQ(fparameter, 0.5f);
            EXPECT_FALSE(particles[0].alive);
        }
    }
}

TEST_F(Behaviours, CollisionReadsTheCurrentFrameOfTheStrip)
{
    hd_sprite *s = sprite(9, 0.0f, 0);
    paint_sprite_rect(s, 30, 0, 10, 10, 30, 100, 100, 100);  // frame 3 only
    fx = 105;
    fy = 45;
    s->cur_frame = 2;
    run(s);
    EXPECT_EQ(gameover, 0);
    s->cur_frame = 3;
    run(s);
    EXPECT_EQ(gameover, 50);
}

}  // namespace
