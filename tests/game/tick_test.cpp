// One tick of the simulation: the glowmite's flight and stamina, the light,
// scrolling, brightness, the mouse buttons, collisions, the countdown and
// restart, and the camera build's pointer.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/console.h"
#include "state/state.h"
#include "base/random.h"
#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/narration.h"
#include "text/text_line.h"
#include "draw/glowmite.h"
#include "game/fixtures.h"
#include "game/tick.h"

namespace {

// Plays the simulation one tick at a time and checks the globals it leaves behind. A test starts
// from a fresh game, writes the glowmite's place, the pointer and whatever else the rule depends
// on, calls timer_proc through run, and reads the same globals back. With mouse_driven at 1 the
// tick takes the pointer from the mouse; with it at 0 the tests write fmx and fmy themselves.
// Tests with a table of cases call start_fresh_game before each case, so that stamina, scroll or a
// death does not reach the next one.
class Tick : public ::testing::Test {
protected:
    void SetUp() override { start_fresh_ticks(1); }
    // mouse_driven outlives the fixture and several tests clear it. Putting it back here also
    // covers a test that a failed ASSERT ends early.
    void TearDown() override { mouse_driven = 1; }

    // Mouse build: the mouse where the pointer should be, in level pixels.
    static void mouse_at(int level_x, int level_y)
    {
        // The inverse of the tick's own sum, mouse_x / 4 + scroll: with scroll 7, level column 107
        // is mouse column 400. It reads scroll at the moment of the call, so a test that changes
        // scroll or starts a fresh game must do that first. Rows do not scroll.
        mouse_x = (level_x - scroll) * 4;
        mouse_y = level_y * 4;
    }

    static void glowmite_at(float x, float y)
    {
        // Only the exact position is set; the whole-number fx and fy are brought up to date by the
        // next tick.
        flx = x;
        fly = y;
    }

    static void run(int ticks = 1)
    {
        // The tick handler is called directly, so ticks are counted and do not depend on the
        // clock.
        for (int i = 0; i < ticks; i++)
            timer_proc();
    }
};

TEST_F(Tick, PointerOnTheGlowmiteMovesNothing)
{
    // Row 20 is above the low zone, where hovering neither costs nor rests. Stamina 70 leaves room
    // for a change in either direction to show.
    glowmite_at(40.0f, 20.0f);
    mouse_at(40, 20);
    fstamina = 70;
    run();
    EXPECT_EQ(fvx, 0.0f);
    EXPECT_EQ(fvy, 0.0f);
    EXPECT_EQ(flx, 40.0f);
    EXPECT_EQ(fly, 20.0f);
    EXPECT_EQ(fstamina, 70);
}

TEST_F(Tick, ClimbingCostsStaminaUntilExhaustionSinksTheGlowmite)
{
    // Smaller rows are higher up, so a pointer in row 0 asks for a climb of 20 rows.
    glowmite_at(40.0f, 20.0f);
    mouse_at(40, 0);
    run();
    EXPECT_EQ(fly, 19.5f);  // full stamina: half a row per tick
    EXPECT_EQ(fstamina, 99);

    // The count starts at 1 for the tick already run above. It goes on through all three loops, so
    // their limits of 200, 400 and 1000 are totals; they end the test if the awaited change does
    // not come.
    int ticks = 1;
    while (fregen == 0 && ticks < 200) {
        run();
        ticks++;
    }
    // 100 - 51 = 49 is exhausted; the recovery point shows between ticks.
    EXPECT_EQ(ticks, 51);
    EXPECT_EQ(fstamina, 50);

    // The pointer stays above: cost and recovery cancel and the glowmite
    // sinks, a quarter row per tick, down to the edge of the low zone.  The
    // first rest point there lifts it over the exhaustion line (51), so it
    // climbs back to the pointer, still exhausted, and recovers past 80
    // stepping across the pointer.
    float last_y = fly;
    // On the first pass fly and last_y are equal, which is why the comparison has a little slack.
    // After that each tick has to leave the glowmite lower than the one before.
    while (fstamina == 50 && ticks < 400) {
        ASSERT_GT(fly, last_y - 0.0001f);
        last_y = fly;
        run();
        ticks++;
    }
    // last_y is the row from before the tick that gave the rest point, because the loop ends as
    // soon as that tick has changed the stamina.
    EXPECT_GE(last_y, 29.5f);
    EXPECT_EQ(fstamina, 51);
    EXPECT_EQ(fregen, 1);
    while (fregen == 1 && ticks < 1000) {
        run();
        ticks++;
    }
    EXPECT_EQ(fregen, 0);
    EXPECT_EQ(fstamina, 81);
    EXPECT_LT(std::fabs(fly), 1.0f);
}

TEST_F(Tick, StaminaRulesByZone)
{
    // The rules add up. Climbing costs 1, descending gives 1, and being in the low zone gives 1
    // more: a climb there is 70 - 1 + 1 = 70 and a descent 70 + 1 + 1 = 72. Starting from 70 keeps
    // clear of both the full 100 and the exhaustion line, so fregen has to stay 0.
    struct {
        const char *what;
        float y;
        int pointer_y;
        int stamina_after;  // from 70
    } cases[] = {
        {"climb above the low zone", 20.0f, 0, 69},
        {"descend above the low zone", 10.0f, 25, 71},
        {"hover above the low zone", 20.0f, 20, 70},
        {"climb in the low zone is free", 60.0f, 40, 70},
        {"hover in the low zone rests", 50.0f, 50, 71},
        {"descend in the low zone", 40.0f, 70, 72},
    };
    for (const auto &c : cases) {
        start_fresh_game();
        fsine = 1.0f;
        glowmite_at(40.0f, c.y);
        mouse_at(40, c.pointer_y);
        fstamina = 70;
        run();
        EXPECT_EQ(fstamina, c.stamina_after) << c.what;
        EXPECT_EQ(fregen, 0) << c.what;
    }
}

TEST_F(Tick, LowZoneHoldsThePointerRowOnTheGlowmite)
{
    // The mouse is in row 10, forty rows above the glowmite, so a pointer row equal to fly can
    // only have come from the glowmite. It is compared with fly as it stands after the tick.
    glowmite_at(40.0f, 50.0f);
    mouse_at(80, 10);
    run();
    EXPECT_EQ(fmy, fly);
    EXPECT_EQ(my, static_cast<int>(fly));  // the light in the glowmite's row...
    EXPECT_EQ(mx, 80);                     // ...but in the mouse's column

    start_fresh_game();
    glowmite_at(40.0f, 20.0f);
    mouse_at(80, 10);
    run();
    EXPECT_EQ(my, 10);  // above the low zone the light is at the mouse
    EXPECT_EQ(mx, 80);
}

TEST_F(Tick, LeftButtonWhileExhaustedLeavesStaminaNegativeForOneTick)
{
    // The button costs 5 and exhaustion gives back 1 in the same tick: 0 - 5 + 1 = -4.
    glowmite_at(40.0f, 20.0f);
    mouse_at(40, 20);
    fstamina = 0;
    mouse_b = 1;
    run();
    EXPECT_EQ(fstamina, -4);
    EXPECT_EQ(fregen, 1);

    // Negative speed: the glowmite moves a little away from the pointer.
    float before = flx;
    // The pointer goes into the glowmite's own row, so that the movement to look for is along the
    // columns. The button is still held: if the debt piled up, this tick would end at -4 - 5 + 1 =
    // -8, but it ends at -4 again.
    mouse_at(60, static_cast<int>(fly));
    run();
    EXPECT_LT(flx, before);
    EXPECT_EQ(fstamina, -4);
}

TEST_F(Tick, MouseButtons)
{
    // With both buttons the stamina changes cancel, -5 + 5 = 0, but the light does not get the
    // left button's 2.5: the right button's darkness wins.
    struct {
        int buttons;
        int stamina_change;
        float light_factor;
    } cases[] = {{0, 0, 1.0f}, {1, -5, 2.5f}, {2, 5, 0.0f}, {3, 0, 0.0f}};
    // Measured in the case without buttons and used by the others as their unit, so that case has
    // to stay first in the table.
    float plain_light = 0.0f;
    for (const auto &c : cases) {
        start_fresh_game();
        fsine = 1.0f;
        lowlight = 20.0f;
        fparameter = 0.5f;
        glowmite_at(40.0f, 20.0f);
        mouse_at(40, 20);
        fstamina = 70;
        mouse_b = c.buttons;
        run();
        if (c.buttons == 0)
            plain_light = fintensity;
        EXPECT_EQ(fstamina, 70 + c.stamina_change) << "buttons " << c.buttons;
        EXPECT_EQ(fintensity, plain_light * c.light_factor) << "buttons " << c.buttons;
    }
    // With a plain light of 0 every product above would be 0 too and the factors would prove
    // nothing.
    EXPECT_GT(plain_light, 0.0f);
}

TEST_F(Tick, CreatureLightUsesThePreviousBrightnessAndFlicker)
{
    // Without the mouse the candle size set here survives the tick; the mouse build would put its
    // own 50 in its place.
    mouse_driven = 0;
    candlesize = 100;  // fcandle 2
    fparameter = 0.5f;
    fsine = 1.0f;
    lowlight = 20.0f;
    glowmite_at(40.0f, 20.0f);
    fmx = 40.0f;
    fmy = 20.0f;
    run();
    // This comes to 2 * 0.5 * 20 = 20. With the brightness of this tick, 0.51, it would be 20.4
    // before any flicker, so the light is worked out before fparameter and fsine move on.
    EXPECT_EQ(fintensity, 2.0f * 0.5f * 20.0f * 1.0f * 150.0f / 150.0f);
    EXPECT_EQ(fparameter, 0.51f);
    EXPECT_EQ(fsine, 1.0f + 0.05f * std::sin(1.0f));
}

TEST_F(Tick, ScrollingFollowsOneColumnPerTickWithinTheLevel)
{
    // What counts is the glowmite's column in the view, fx - scroll. 101 scrolls right, 100 and 60
    // stay, 59 scrolls left. Scroll stays within 0 and 480, so 10 - 0 = 10 and 639 - 480 = 159
    // move nothing, and 300 - 0 gains one column, not the whole distance.
    struct {
        int fx, scroll_before, scroll_after;
    } cases[] = {
        {201, 100, 101}, {200, 100, 100}, {160, 100, 100}, {159, 100, 99},
        {10, 0, 0},      {639, 480, 480}, {600, 480, 480}, {300, 0, 1},
    };
    mouse_driven = 0;
    for (const auto &c : cases) {
        start_fresh_game();
        // The half puts the glowmite in the middle of its column, and the pointer is laid on it so
        // that it does not fly off before fx is compared.
        glowmite_at(c.fx + 0.5f, 20.0f);
        fmx = flx;
        fmy = fly;
        scroll = c.scroll_before;
        run();
        EXPECT_EQ(fx, c.fx);
        EXPECT_EQ(scroll, c.scroll_after) << "fx " << c.fx << " scroll " << c.scroll_before;
    }
}

TEST_F(Tick, BrightnessReachesExactlyOneOnTheHundredAndFirstTick)
{
    glowmite_at(40.0f, 20.0f);
    mouse_at(40, 20);
    // Each tick adds 0.01. In float a hundred such additions to 0 end just short of 1, so one more
    // tick is needed, and it is held at exactly 1 instead of going past.
    run(100);
    EXPECT_LT(fparameter, 1.0f);
    EXPECT_GT(fparameter, 0.99f);
    run();
    EXPECT_EQ(fparameter, 1.0f);
    run(10);
    EXPECT_EQ(fparameter, 1.0f);
}

TEST_F(Tick, SolidLevelTexelKillsAndOutsideThePictureNothingIsSolid)
{
    // The whole 640 by 80 picture is made solid, so only the place decides. Rows 85 and 119 are
    // below it, columns -3 and 640 beside it. A place such as -0.5 would not do for the left side,
    // since it truncates to column 0.
    struct {
        float x, y;
        bool dies;
    } cases[] = {
        {40.5f, 20.5f, true},  {40.5f, 79.5f, true},   {639.5f, 10.0f, true},
        {40.5f, 85.0f, false}, {40.5f, 119.0f, false}, {-3.5f, 10.0f, false},
        {640.5f, 10.0f, false},
    };
    mouse_driven = 0;
    for (const auto &c : cases) {
        start_fresh_game();
        level = make_level_image();
        for (int x = 0; x < LEVEL_W; x++)
            for (int y = 0; y < LEVEL_H; y++)
                level->pixels[x * HD_IMAGE_ROWS + y].height = 30;
        glowmite_at(c.x, c.y);
        fmx = flx;
        fmy = fly;
        fstamina = 100;
        run();
        // 49 is what the countdown shows at the end of the tick in which the glowmite dies.
        EXPECT_EQ(gameover, c.dies ? 49 : 0) << c.x << "," << c.y;
        EXPECT_EQ(particles[0].alive != 0, c.dies);
        if (c.dies) {
            EXPECT_EQ(fparameter, 10.0f);
        }
    }
}

TEST_F(Tick, HeightTwentyIsNotSolid)
{
    mouse_driven = 0;
    // Solid begins above 20: the same texel is harmless at 20 and kills at 21. The glowmite rests
    // on its pointer, so it is still on that texel for the second tick.
    level = make_level_image();
    paint_level(level, 40, 20, 20, 10, 10, 10);
    glowmite_at(40.5f, 20.5f);
    fmx = flx;
    fmy = fly;
    run();
    EXPECT_EQ(gameover, 0);
    paint_level(level, 40, 20, 21, 10, 10, 10);
    run();
    EXPECT_EQ(gameover, 49);
}

TEST_F(Tick, DeathCountsDownAndRestartsTheLevelFortyEightTicksLater)
{
    // The solid texel at (100, 10) lies well away from the start at (30, 30), so the ticks after
    // the restart do not bring a second death.
    current_level = 1;
    level = make_level_image();
    paint_level(level, 100, 10, 200, 50, 50, 50);
    glowmite_at(100.5f, 10.5f);
    mouse_at(100, 10);
    header->active = 1;
    footer->active = 1;
    run();
    ASSERT_EQ(gameover, 49);
    EXPECT_EQ(fparameter, 10.0f);

    std::vector<float> brightness;
    std::string console;
    int restarted_after = 0;
    for (int i = 1; i <= 60; i++) {
        // The restart is recognised by the first tick that prints anything, so a tick that printed
        // for another reason would be taken for it.
        std::string out = console_of([] { run(); });
        console += out;
        brightness.push_back(fparameter);
        ASSERT_GE(gameover, 0);
        if (!out.empty() && !restarted_after) {
            restarted_after = i;
            EXPECT_EQ(gameover, 0);
            EXPECT_EQ(header->active, 0);
            EXPECT_EQ(footer->active, 0);
            // The level's start state, ready for the next tick.
            EXPECT_EQ(flx, 30.0f);
            EXPECT_EQ(fly, 30.0f);
            EXPECT_EQ(fstamina, 100);
            EXPECT_EQ(fparameter, 0.0f);
        } else if (!restarted_after) {
            // One less each tick: 2 after the 47th. The 48th would show 1, but the restart in that
            // tick has already set 0.
            ASSERT_EQ(gameover, 49 - i);
        }
    }
    EXPECT_EQ(restarted_after, 48);
    EXPECT_EQ(console.rfind("RESTARTING LEVEL 1\n", 0), 0u) << console;
    // The flash of the burst fades by 1 per tick.
    EXPECT_EQ(brightness[0], 9.0f);
    // The tenth tick after the death: 10 - 10 = 0.
    EXPECT_EQ(brightness[9], 0.0f);
    EXPECT_EQ(gameover, 0);
}

TEST_F(Tick, DuringTheCountdownTheLightSitsOnTheGlowmite)
{
    // The countdown is set by hand, without a death, and the pointer is put far off. The camera
    // build would otherwise leave fmx at 100, so finding it on the glowmite is the countdown's
    // doing.
    mouse_driven = 0;
    glowmite_at(40.5f, 20.5f);
    fmx = 100.0f;
    fmy = 10.0f;
    gameover = 30;
    run(3);
    EXPECT_EQ(fmx, flx);
    EXPECT_EQ(fmy, fly);
    EXPECT_EQ(mx, fx);
    EXPECT_EQ(my, fy);
    EXPECT_EQ(gameover, 27);
}

TEST_F(Tick, MouseBuildTakesThePointerFromTheMouseWithThePreviousScroll)
{
    glowmite_at(40.0f, 20.0f);  // fx - scroll < 60: this tick scrolls left
    scroll = 7;
    mouse_x = 403;
    mouse_y = 101;
    run();
    // 403 / 4 + 7 = 107.75. Had the tick scrolled first, to 6, it would be 106.75. The light's
    // column drops the fraction of the mouse column: 100 + 7.
    EXPECT_EQ(fmx, 403 * 0.25f + 7);
    EXPECT_EQ(fmy, 25.25f);
    EXPECT_EQ(mx, 100 + 7);
    EXPECT_EQ(my, 25);
    EXPECT_EQ(candlesize, 50);
    EXPECT_EQ(scroll, 6);
}

// In the camera build the mouse never steers: pointer, light and stamina come
// out the same whatever the mouse does.
TEST_F(Tick, CameraBuildIgnoresTheMouse)
{
    struct snapshot {
        float flx, fly, fmx, fmy, fintensity;
        int fx, fy, mx, my, fstamina, candlesize, scroll;
        // Compared exactly, without tolerance: even a trace of the mouse in one of these values
        // has to show.
        bool operator==(const snapshot &o) const
        {
            return flx == o.flx && fly == o.fly && fmx == o.fmx && fmy == o.fmy &&
                   fintensity == o.fintensity && fx == o.fx && fy == o.fy && mx == o.mx &&
                   my == o.my && fstamina == o.fstamina && candlesize == o.candlesize &&
                   scroll == o.scroll;
        }
    };
    auto play = [](int mouse_noise) {
        start_fresh_game();
        mouse_driven = 0;
        fsine = 1.0f;
        lowlight = 20.0f;
        fparameter = 1.0f;
        glowmite_at(40.0f, 20.0f);
        fmx = 75.5f;  // where the candle finder saw the flame
        fmy = 12.75f;
        candlesize = 120;
        std::vector<snapshot> seen;
        for (int i = 0; i < 20; i++) {
            // Both the place and the buttons vary, with i % 4 going through none, left, right and
            // both.
            if (mouse_noise) {
                mouse_x = 37 * i % 640;
                mouse_y = 91 * i % 480;
                mouse_b = i % 4;
            }
            timer_proc();
            seen.push_back(
                {flx, fly, fmx, fmy, fintensity, fx, fy, mx, my, fstamina, candlesize, scroll});
        }
        return seen;
    };
    std::vector<snapshot> quiet = play(0);
    std::vector<snapshot> noisy = play(1);
    EXPECT_TRUE(quiet == noisy);
    EXPECT_EQ(quiet.back().mx, 75);  // mx is the pointer's column truncated
    EXPECT_EQ(quiet.back().candlesize, 120);
    EXPECT_EQ(quiet.back().fmx, 75.5f);
    EXPECT_GT(quiet.back().flx, 40.0f);  // it flies toward the candle
}

TEST_F(Tick, WindIsTheFirstRandomNumberScaled)
{
    for (unsigned seed = 1; seed <= 200; seed++) {
        // The generator is seeded twice with the same seed, once to foretell the number and once
        // for the tick to draw it. A tick that drew another number before the wind would fail
        // here.
        seed_game_random(seed);
        float expect = static_cast<float>(game_random() % 256) / 2560.0f - 0.05f;
        seed_game_random(seed);
        run();
        ASSERT_EQ(wind, expect);
        ASSERT_GE(wind, -0.05f);
        ASSERT_LE(wind, 255.0f / 2560.0f - 0.05f);
    }
}

TEST_F(Tick, PlayTimeStopsAtTheEnd)
{
    run(5);
    EXPECT_EQ(playtime, 5);
    theend = 1;
    run(5);
    EXPECT_EQ(playtime, 5);
}

TEST_F(Tick, NarrationSeesThisTicksColumn)
{
    current_level = 1;
    // The pointer to the right carries the glowmite from column 49 into 50 in this tick. The quote
    // is marked in the same tick, so narration has to run after the flight.
    glowmite_at(49.9f, 20.0f);
    mouse_at(60, 20);
    run();
    EXPECT_EQ(fx, 50);
    EXPECT_EQ(quotes[0], 1);
}

TEST_F(Tick, SpritesRunInSlotOrderAndEmptySlotsAreSkipped)
{
    hd_sprite *s = make_sprite(10, 10, 8, 0, 200, 40);
    s->behaviour = 2;
    s->anim_step = 0.5f;
    // The paint covers 80 columns, eight frames of 10, so the sprite is solid whichever frame it
    // shows. The glowmite is at its column 5, row 5.
    paint_sprite_rect(s, 0, 0, 80, 10, 30, 1, 1, 1);
    sprites[1] = s;
    sprites_amount = 2;  // slot 0 empty: its sprite could not be loaded
    glowmite_at(205.5f, 45.5f);
    mouse_at(205, 45);
    run();
    EXPECT_EQ(s->anim_phase, 0.5f);
    EXPECT_EQ(gameover, 49);  // a sprite kills as the level does
}

TEST_F(Tick, DiagnosticKeyPrintsSpriteZerosPhaseAndFrame)
{
    struct {
        bool key_held;
        bool with_sprite;
        const char *expect;
    } cases[] = {
        {true, true, "0.500000 0\n"},
        {true, false, ""},
        {false, true, ""},
    };
    for (const auto &c : cases) {
        start_fresh_game();
        if (c.with_sprite) {
            hd_sprite *s = make_sprite(10, 10, 8, 0, 300, 40);
            s->behaviour = 2;
            s->anim_step = 0.5f;
            add_sprite(s);
        }
        key[KEY_Q] = c.key_held;
        // The phase printed is 0.5, already stepped by this tick, so the line comes after the
        // behaviours. The last case leaves the key released for later tests.
        EXPECT_EQ(console_of([] { run(); }), c.expect);
    }
}

// The tests below need the lit subsystem's connection step, text strips and
// light flicker.

TEST_F(Tick, ConnectionsMoveFollowersAfterTheBehaviours)
{
    hd_sprite *leader = make_sprite(10, 10, 8, 0, 150, 30);
    leader->behaviour = 2;
    leader->anim_step = 0.5f;
    leader->anim_phase = 2.5f;
    hd_sprite *follower = make_sprite(10, 10, 8, 1, 0, 0);
    follower->behaviour = 2;
    follower->anim_step = 0.1f;
    add_sprite(leader);
    add_sprite(follower);
    // Leader slot 0, follower slot 1, offset 19 and 6: from (150, 30) the follower lands on (169,
    // 36). The slots rely on the order of the two add_sprite calls. The leader's phase goes from
    // 2.5 to 3.0 in this tick, so frame 3 is its new frame.
    sprite_connections[0] = sprite_connection{0, 1, 19, 6};
    sprite_connections_count = 1;
    run();
    EXPECT_EQ(follower->x, 169);
    EXPECT_EQ(follower->y, 36);
    EXPECT_EQ(follower->cur_frame, 3);  // the leader's frame, not its own 0
}

TEST_F(Tick, TextGlowBeforeNarrationAndAdvanceAfter)
{
    current_level = 1;
    // Full brightness stands in for an earlier text. The new one begins dark, so a glow of 30 can
    // only have been taken before narration ran, and 1/40 is a single advance.
    header->brightness = 1.0f;
    glowmite_at(50.5f, 20.0f);
    mouse_at(50, 20);
    run();
    ASSERT_EQ(header->active, 1);
    EXPECT_EQ(header->glow, 30.0f);          // from the brightness before the text
    EXPECT_EQ(header->light_x, -39.0f);      // typed, then advanced once
    EXPECT_EQ(header->brightness, 1.0f / 40.0f);
}

TEST_F(Tick, LightsFlickerWithTheBrightnessOfThisTick)
{
    set_light(0, 300, 40, 0.0f, 0.0f, 20.0f, 0.0f);
    fparameter = 0.49f;
    glowmite_at(40.0f, 20.0f);  // on the pointer: it stays on texel (40, 20)
    mouse_at(40, 20);
    run();
    // 0.49 + 0.01 = 0.5, so the light has this tick's brightness; last tick's would give 9.8.
    EXPECT_EQ(lights[0].intensity, 0.5f * 20.0f);

    level = make_level_image();
    paint_level(level, 40, 20, 200, 1, 1, 1);
    run();  // the burst: fparameter 10, the lights at their full base
    // The brightness of 10 counts as 1 for the lights: 20, not 200.
    EXPECT_EQ(lights[0].intensity, 20.0f);
}

}  // namespace
