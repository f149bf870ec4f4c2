// Frame composition: which layer covers which, the strips, the glowmite and
// particles on top, the warp whitening of the mouse build, the end screen.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pixels.h"
#include "state/state.h"
#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "text/text_line.h"
#include "draw/fixtures.h"
#include "draw/frame.h"
#include "draw/glowmite.h"

namespace {

const rgb BLACK(0, 0, 0);
const rgb WHITE(255, 255, 255);
const rgb BLUE(0, 0, 200);
const rgb GREEN(0, 200, 0);
const rgb RED(200, 0, 0);
const rgb YELLOW(200, 200, 0);

// Each test sets globals (sprites, scroll, fade, strips), calls compose() and reads pixels back
// with frame_rgb. Sprites and level use level rows, which lie 20 rows lower in the frame: a sprite
// at level row 10 starts at frame row 30.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fresh start has to come first: the lines after it replace some of the state it sets
        // up.
        start_fresh_draw();
        mouse_driven = 1;
        // With full light, painted colours are expected back exactly, so the tests can compare
        // with == instead of a tolerance.
        light_everything_fully();
        // At 0 the plain and front sprites are not drawn at all, so tests that need them rely on
        // this 1.
        fparameter = 1.0f;
        fx = -100;  // the glowmite out of the way unless a test wants it
        fy = 30;
        level = make_level_image();
    }
    // The warp test ends with 0 here; the global would otherwise carry over into tests outside
    // this fixture.
    void TearDown() override { mouse_driven = 1; }

    // The main loop clears the frame to black before each composition.
    static void compose()
    {
        // Pixels that no layer writes keep their old colour, so a second composition in one test,
        // as in the scroll test, would still show the first one without this.
        clear_to_color(active_page, makecol(0, 0, 0));
        rysuj();
    }

    // Kind 0 is a lit sprite and 1 a plain one, both behind the level; 2 is drawn in front of it.
    // The sprite is already in the list on return, and the pointer is for later changes.
    static hd_sprite *solid_sprite(int kind, int x, int y, int w, int h, rgb colour)
    {
        hd_sprite *s = make_sprite(w, h, 1, kind, x, y);
        paint_sprite_rect(s, 0, 0, w, h, 30, colour.r, colour.g, colour.b);
        paint_lit_frame(s);
        add_sprite(s);
        return s;
    }

    // A blue wall over level columns 20..39; a green lit sprite half behind
    // it, a red plain sprite overlapping the green one, a yellow sprite in
    // front of the wall.
    static void wall_scene()
    {
        // Where the level is not painted it is transparent, so sprites behind it show through
        // beside the wall.
        paint_level_rect(level, 20, 0, 20, 80, 30, 0, 0, 200);
        solid_sprite(0, 10, 10, 20, 10, GREEN);
        solid_sprite(1, 15, 15, 10, 10, RED);
        solid_sprite(2, 35, 50, 10, 10, YELLOW);
    }
};

TEST_F(Frame, LayersCoverEachOtherInTheirOrder)
{
    wall_scene();
    compose();
    struct {
        const char *what;
        int x, y;
        rgb colour;
    } cases[] = {
        {"lit sprite through a transparent level pixel", 12, 32, GREEN},
        {"lit sprite behind the wall", 25, 32, BLUE},
        {"plain sprite drawn over the lit one", 17, 37, RED},
        {"plain sprite behind the wall", 22, 37, BLUE},
        {"front sprite over the wall", 37, 72, YELLOW},
        {"front sprite beside the wall", 42, 72, YELLOW},
        {"the wall alone", 30, 90, BLUE},
        {"nothing at all", 60, 60, BLACK},
    };
    // Row 32 is level row 12, where only green lies; row 37 is level row 17, where red (rows
    // 15..24) overlaps green (10..19).
    for (const auto &c : cases)
        EXPECT_EQ(frame_rgb(c.x, c.y), c.colour) << c.what;
}

TEST_F(Frame, PlainSpritesVanishWhileTheSceneIsDark)
{
    wall_scene();
    fparameter = 0.0f;
    compose();
    EXPECT_EQ(frame_rgb(12, 32), GREEN) << "lit sprites stay";
    EXPECT_EQ(frame_rgb(17, 37), GREEN) << "the plain sprite is gone";
    // The front sprite goes dark too: the wall shows where it covered it, and black where it stood
    // beside it.
    EXPECT_EQ(frame_rgb(37, 72), BLUE);
    EXPECT_EQ(frame_rgb(42, 72), BLACK);
}

TEST_F(Frame, PlainSpriteShowsItsCurrentFrame)
{
    // Three frames of 10x10 lie side by side in one image, so frame n starts at image column 10 *
    // n.
    hd_sprite *s = make_sprite(10, 10, 3, 1, 50, 20);
    paint_sprite_rect(s, 0, 0, 10, 10, 30, 200, 0, 0);
    paint_sprite_rect(s, 10, 0, 10, 10, 30, 0, 200, 0);
    paint_sprite_rect(s, 20, 0, 10, 10, 30, 0, 0, 200);
    add_sprite(s);
    rgb expect[] = {RED, GREEN, BLUE};
    for (int frame = 0; frame < 3; frame++) {
        s->cur_frame = frame;
        compose();
        EXPECT_EQ(frame_rgb(55, 45), expect[frame]) << "frame " << frame;
    }
}

TEST_F(Frame, LevelViewStartsAtTheScrollColumn)
{
    // Level column 300 minus scroll 200 is frame column 100. With scroll 0 it lies beyond the 160
    // columns of the view.
    paint_level_rect(level, 300, 0, 1, 80, 30, 200, 0, 0);
    scroll = 200;
    compose();
    for (int y = VIEW_TOP; y < VIEW_TOP + VIEW_H; y++)
        ASSERT_EQ(frame_rgb(100, y), RED) << "row " << y;
    EXPECT_EQ(frame_rgb(99, 50), BLACK);
    EXPECT_EQ(frame_rgb(100, 10), BLACK) << "the view stays inside rows 20..99";
    scroll = 0;
    compose();
    EXPECT_EQ(frame_rgb(100, 50), BLACK);
}

// Sprites reaching out of the view under an active strip: the strip covers
// 159 x 19 pixels; its last column and row show what lies beneath.
TEST_F(Frame, ActiveStripsCoverAllButTheirLastColumnAndRow)
{
    // Level row -20 is frame row 0, so this sprite reaches up through the whole header band.
    solid_sprite(1, 0, -20, 160, 30, RED);  // frame rows 0..29
    solid_sprite(1, 0, 75, 160, 30, RED);   // frame rows 95..124

    compose();
    EXPECT_EQ(frame_rgb(50, 5), RED) << "inactive header: the sprite shows";
    EXPECT_EQ(frame_rgb(50, 110), RED) << "inactive footer: the sprite shows";

    header->active = 1;
    footer->active = 1;
    compose();
    struct {
        int x, y;
        rgb colour;
    } cases[] = {
        {0, 0, BLACK},     {158, 18, BLACK}, {159, 0, RED},   {159, 18, RED},  {50, 19, RED},
        {0, 100, BLACK},   {158, 118, BLACK}, {159, 110, RED}, {50, 119, RED}, {50, 99, RED},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frame_rgb(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(Frame, GlowmiteAndParticlesComeOverTheStrips)
{
    header->active = 1;
    fx = 50;
    // The pose at flap 0 has white at the glowmite's own pixel and the one above it, hence rows 10
    // and 9.
    fy = -10;  // frame row 10, inside the header band
    flap = 0;
    particles[0] = particle{80, -5, 0, 0, 1};
    compose();
    EXPECT_EQ(frame_rgb(50, 10), WHITE);
    EXPECT_EQ(frame_rgb(50, 9), WHITE);
    EXPECT_EQ(frame_rgb(80, 15), WHITE);
}

TEST_F(Frame, DuringTheBurstOnlyTheParticlesShow)
{
    fx = 50;
    fy = 30;
    // A running gameover count hides the glowmite, while the particle at level row 30 still shows
    // at frame row 50.
    gameover = 20;
    particles[0] = particle{70, 30, 0, 0, 1};
    compose();
    EXPECT_EQ(frame_rgb(50, 50), BLACK);
    EXPECT_EQ(frame_rgb(50, 49), BLACK);
    EXPECT_EQ(frame_rgb(70, 50), WHITE);
}

TEST_F(Frame, WarpFadeWhitensTheWholeFrameInTheMouseBuildOnly)
{
    wall_scene();
    header->active = 1;
    fade = 0;
    compose();
    std::vector<rgb> plain;
    for (int x = 0; x < FRAME_W; x++)
        for (int y = 0; y < FRAME_H; y++)
            plain.push_back(frame_rgb(x, y));

    // The fade is added to each channel and held at 255: blue 200 + 100 gives 255, and black
    // becomes 100 grey.
    fade = 100;
    compose();
    EXPECT_EQ(frame_rgb(30, 90), rgb(100, 100, 255));  // blue wall, clamped
    EXPECT_EQ(frame_rgb(60, 60), rgb(100, 100, 100));  // black
    EXPECT_EQ(frame_rgb(5, 5), rgb(100, 100, 100));    // the header too

    fade = 255;
    compose();
    for (int x = 0; x < FRAME_W; x++)
        for (int y = 0; y < FRAME_H; y++)
            ASSERT_EQ(frame_rgb(x, y), WHITE) << x << "," << y;

    // The fade is still 255 here, so matching the picture taken at fade 0 shows that the camera
    // build ignores it.
    mouse_driven = 0;
    compose();
    std::vector<rgb> camera;
    for (int x = 0; x < FRAME_W; x++)
        for (int y = 0; y < FRAME_H; y++)
            camera.push_back(frame_rgb(x, y));
    EXPECT_TRUE(camera == plain) << "the camera build never whitens";
}

TEST_F(Frame, EmptySpriteSlotsAndAMissingLevelAreSkipped)
{
    sprites[0] = nullptr;
    hd_sprite *s = solid_sprite(1, 10, 10, 5, 5, RED);
    // The slots are filled by hand so that an empty one comes first: the count of 2 includes it,
    // and the composition must go past it to reach the sprite.
    sprites[0] = nullptr;
    sprites[1] = s;
    sprites_amount = 2;
    compose();
    EXPECT_EQ(frame_rgb(12, 32), RED);
    destroy_hd(level);
    // Cleared after the destroy, so that the composition sees a missing level and not a freed one.
    level = nullptr;
    compose();
    EXPECT_EQ(frame_rgb(12, 32), RED);
}

class EndScreen : public Frame {
protected:
    // The same line drawn on its own, in Allegro's 8x8 font.
    static std::vector<rgb> reference(const char *text)
    {
        BITMAP *ref = create_bitmap(FRAME_W, FRAME_H);
        clear_to_color(ref, makecol(0, 0, 0));
        // The line is wider than the frame: 35 letters of 8 pixels make 280, so centred on 80 it
        // runs from column -60 to 219 and both ends are clipped.
        textout_centre_ex(ref, font, text, 80, 60, makecol(255, 255, 255), -1);
        std::vector<rgb> pixels;
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                pixels.push_back(rgb_at(ref, x, y));
        destroy_bitmap(ref);
        return pixels;
    }
    // Row by row like reference(), since the two lists are compared element by element.
    static std::vector<rgb> frame_pixels()
    {
        std::vector<rgb> pixels;
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                pixels.push_back(frame_rgb(x, y));
        return pixels;
    }
};

TEST_F(EndScreen, ShowsOnlyTheLineWithLevelAndWholeSeconds)
{
    // Both numbers lie inside the visible middle of the clipped line.
    ASSERT_FALSE(reference("You finished 7 levels in 1 seconds.") ==
                 reference("You finished 7 levels in 2 seconds."));
    // The level digit is the 14th letter, at columns 44..51. Were a number clipped away, the
    // comparisons below would pass with a wrong one.
    ASSERT_FALSE(reference("You finished 7 levels in 1 seconds.") ==
                 reference("You finished 8 levels in 1 seconds."));

    // Sprites, strip, particle, glowmite and fade are all set to show, so any layer still drawn on
    // the end screen breaks the comparison.
    wall_scene();
    header->active = 1;
    particles[0] = particle{30, 30, 0, 0, 1};
    fx = 50;
    fade = 200;
    theend = 1;
    struct {
        int level, playtime;
        const char *text;
    } cases[] = {
        {7, 59, "You finished 7 levels in 1 seconds."},
        {7, 60, "You finished 7 levels in 2 seconds."},
        {9, 3599, "You finished 9 levels in 119 seconds."},
    };
    for (const auto &c : cases) {
        current_level = c.level;
        // Playtime runs at 30 a second and the rest is dropped: 59 / 30 gives 1, 60 / 30 gives 2,
        // 3599 / 30 gives 119.
        playtime = c.playtime;
        compose();
        EXPECT_TRUE(frame_pixels() == reference(c.text)) << c.text;
        // Nothing but white letters on rows 60..67.
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++) {
                rgb p = frame_rgb(x, y);
                // A fade of 200 left on would turn black into 200 grey and fail here.
                ASSERT_TRUE(p == BLACK || (p == WHITE && y >= 60 && y < 68)) << x << "," << y;
            }
    }
}

}  // namespace
