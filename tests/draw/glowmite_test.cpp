// The glowmite's two pixels, the burst and the particles' flight.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/pixels.h"
#include "state/state.h"
#include "base/random.h"
#include "draw/fixtures.h"
#include "draw/glowmite.h"

namespace {

// The tests set globals such as fx, fy, scroll, flap and fparameter, call a draw, burst or tick
// function, then read back the frame or the particle array. Because that state outlives a test,
// SetUp() calls start_fresh_draw() before each one.
class Glowmite : public ::testing::Test {
protected:
    void SetUp() override { start_fresh_draw(); }

    // Scans row by row, so the list comes out in ascending order and can be compared directly with
    // a literal: 29030 is column 30 of row 29.
    static std::vector<int> lit_pixels()
    {
        std::vector<int> found;  // y * 1000 + x of every non-black pixel
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                if (frame_rgb(x, y) != rgb(0, 0, 0))
                    found.push_back(y * 1000 + x);
        return found;
    }
};

TEST_F(Glowmite, GreyFollowsTheMasterBrightness)
{
    struct {
        float brightness;
        // Brightness times 255, cut to a whole number and capped at 255: 0.5 gives 127.5, so 127.
        int grey;
    } cases[] = {{0.5f, 127}, {1.0f, 255}, {10.0f, 255}, {0.25f, 63}, {0.999f, 254}};
    for (const auto &c : cases) {
        // A near-black background, so that a pixel drawn in pure black still differs from one
        // never touched.
        clear_to_color(active_page, makecol(1, 2, 3));
        fparameter = c.brightness;
        fx = 50;
        fy = 30;
        flap = 0;
        draw_glowmite();
        EXPECT_EQ(frame_rgb(50, 50), rgb(c.grey, c.grey, c.grey)) << c.brightness;
    }
    // At 0.0, right after a level start, it is drawn, in black.
    clear_to_color(active_page, makecol(1, 2, 3));
    fparameter = 0.0f;
    // flap is left as the last case set it; (50, 50) belongs to both poses, so the check holds in
    // either.
    draw_glowmite();
    EXPECT_EQ(frame_rgb(50, 50), rgb(0, 0, 0));
}

TEST_F(Glowmite, PosesAlternateFromFrameToFrame)
{
    fparameter = 1.0f;
    fx = 130;
    fy = 10;
    scroll = 100;  // frame column 30, frame row 30
    flap = 0;
    draw_glowmite();
    EXPECT_EQ(lit_pixels(), (std::vector<int>{29030, 30030}));  // standing: (30,30), (30,29)
    EXPECT_EQ(flap, 1);

    // Without this the standing pose's pixel at (30, 29) would still be lit. flap is not reset, as
    // the second pose depends on it.
    clear_to_color(active_page, makecol(0, 0, 0));
    draw_glowmite();
    EXPECT_EQ(lit_pixels(), (std::vector<int>{30030, 30031}));  // lying: (30,30), (31,30)
    EXPECT_EQ(flap, 0);
}

TEST_F(Glowmite, BurstThrowsAllEighteenUpwardFromTheGlowmite)
{
    for (unsigned seed = 1; seed <= 50; seed++) {
        seed_game_random(seed);
        // The column changes with the seed, so positions left from the previous burst would fail.
        fx = 200 + seed;
        fy = 33;
        explode_glowmite();
        for (const particle &p : particles) {
            ASSERT_TRUE(p.alive);
            ASSERT_EQ(p.x, fx);
            ASSERT_EQ(p.y, fy);
            ASSERT_GE(p.vx, -4);
            ASSERT_LE(p.vx, 5);
            ASSERT_GE(p.vy, -7);
            ASSERT_LE(p.vy, -2);
        }
    }
    // Two game_random() calls per particle, the sideways speed first.
    seed_game_random(99);
    std::vector<int> draws;
    for (int i = 0; i < 2 * PARTICLE_COUNT; i++)
        draws.push_back(game_random());
    // The same seed again replays the recorded draws inside the burst.
    seed_game_random(99);
    explode_glowmite();
    for (int i = 0; i < PARTICLE_COUNT; i++) {
        // A remainder of 0 to 9 gives speeds from 5 down to -4.
        EXPECT_EQ(particles[i].vx, 5 - draws[2 * i] % 10);
        EXPECT_EQ(particles[i].vy, draws[2 * i + 1] % 6 - 7);
    }
}

TEST_F(Glowmite, SecondBurstRestartsEveryParticle)
{
    fx = 10;
    fy = 10;
    explode_glowmite();
    // Three ticks move a particle by 3 * vy + 3 rows, here -3 to -18, so each one has left row 10
    // before the second burst.
    for (int i = 0; i < 3; i++)
        particle_step();
    fx = 300;
    fy = 60;
    explode_glowmite();
    for (const particle &p : particles) {
        EXPECT_EQ(p.x, 300);
        EXPECT_EQ(p.y, 60);
        EXPECT_TRUE(p.alive);
    }
}

TEST_F(Glowmite, BurstWithOrWithoutTheGlassSample)
{
    glass = nullptr;
    explode_glowmite();  // silent, and no crash
    EXPECT_TRUE(particles[0].alive);

    SAMPLE *sample = create_sample(8, 0, 11025, 64);
    ASSERT_NE(sample, nullptr);
    glass = sample;
    explode_glowmite();
    EXPECT_TRUE(particles[17].alive);
    // Cleared before the sample is destroyed, so the global never points at freed memory.
    glass = nullptr;
    destroy_sample(sample);
}

// Each tick moves the particle by its current speed, then adds 1 to vy. From row 79 at -2 the rows
// are 77, 76, 76, 77, 79, and the sixth tick reaches 82, where it dies.
TEST_F(Glowmite, ParticlesFallUnderGravityAndDieBelowRowEighty)
{
    struct {
        int y, vx, vy;
        std::vector<int> rows;  // row after each tick while alive
        int dies_on_tick;
    } cases[] = {
        {79, 0, -2, {77, 76, 76, 77, 79}, 6},
        {80, 0, 0, {80}, 2},  // row 80 still lives
        {50, 3, -7, {43, 37, 32, 28, 25, 23, 22, 22, 23, 25, 28, 32, 37, 43, 50, 58, 67, 77}, 19},
    };
    for (const auto &c : cases) {
        reset_particles();
        particles[0] = particle{100, c.y, c.vx, c.vy, 1};
        std::vector<int> rows;
        int tick = 0;
        // The cap ends the loop if a particle never dies, so the test fails instead of hanging.
        while (particles[0].alive && tick < 100) {
            particle_step();
            tick++;
            if (particles[0].alive)
                rows.push_back(particles[0].y);
        }
        EXPECT_EQ(rows, c.rows) << "from row " << c.y;
        EXPECT_EQ(tick, c.dies_on_tick) << "from row " << c.y;
        // The tick on which it dies still moves it sideways: 100 + 3 * 19 = 157 in the last case.
        EXPECT_EQ(particles[0].x, 100 + c.vx * tick);
    }
}

TEST_F(Glowmite, DeadParticlesStayPut)
{
    particles[3] = particle{10, 20, 1, 1, 0};
    particle_step();
    EXPECT_EQ(particles[3].x, 10);
    EXPECT_EQ(particles[3].y, 20);
    EXPECT_EQ(particles[3].vy, 1);
}

TEST_F(Glowmite, ParticlesAreDrawnWhiteWhereverTheyFly)
{
    scroll = 40;
    particles[0] = particle{50, -5, 0, 0, 1};    // over the header band: frame row 15
    particles[1] = particle{199, 79, 0, 0, 1};   // frame (159, 99)
    particles[2] = particle{60, 10, 0, 0, 0};    // dead: not drawn
    particles[3] = particle{300, 10, 0, 0, 1};   // far right of the frame: clipped
    particles[4] = particle{20, 10, 0, 0, 1};    // left of the frame: clipped
    draw_particle();
    EXPECT_EQ(frame_rgb(10, 15), rgb(255, 255, 255));
    EXPECT_EQ(frame_rgb(159, 99), rgb(255, 255, 255));
    std::vector<int> expect{15010, 99159};
    // Comparing the whole frame also catches a dead or clipped particle drawn anywhere in it.
    EXPECT_EQ(lit_pixels(), expect);
}

}  // namespace
