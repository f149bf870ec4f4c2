// The lit text strips: typing a line, its letter normals, the sweep of the
// light and the strip's brightness, render_text against the worked examples
// and the plain reference, and the Y key diagnostic.
#include "state/state.h"
#include "lit/hd_image.h"
#include "support/scratch.h"
#include "support/console.h"
#include "support/headless.h"
#include "support/pixels.h"
#include "text/font_fixture.h"
#include "text/reference_text.h"
#include "text/text_line.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// Follows a text_line through its whole life: typetext writes the mask, derives the normals from
// it and starts the crossing, text_advance_step moves the light and the brightness, text_glow_step
// turns brightness into glow, and render_text lights the normals into lit_bitmap. The stages are
// checked against worked values, and rendering also against reference_render_text. The globals
// letters and key steer typetext and render_text, so the fixture sets both before a test and
// resets them afterwards.
class TextLines : public ::testing::Test {
protected:
    // One font serves the whole suite. Tests only borrow it through letters, so TearDown clears
    // that pointer and leaves the font alone.
    static FONT *test_font;
    text_line *line = nullptr;

    static void SetUpTestSuite()
    {
        enter_scratch_folder();
        start_headless_allegro();
        test_font = make_test_font("testfont.bmp");
    }
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its font.
        ASSERT_NE(nullptr, test_font);
        reset_game_state();
        letters = test_font;
        // A held Y makes render_text print every normal, so the key is forced up.
        key[KEY_Y] = 0;
        line = create_text_line();
        ASSERT_NE(nullptr, line);
    }
    void TearDown() override
    {
        destroy_text_line(line);
        letters = nullptr;
        key[KEY_Y] = 0;
    }
};

FONT *TextLines::test_font = nullptr;

static bool all_black(BITMAP *bmp)
{
    for (int x = 0; x < bmp->w; x++)
        for (int y = 0; y < bmp->h; y++)
            if (rgb_at(bmp, x, y) != rgb{0, 0, 0})
                return false;
    return true;
}

TEST_F(TextLines, StartsInactiveAndZero)
{
    EXPECT_EQ(0, line->active);
    EXPECT_EQ(0.0f, line->glow);
    EXPECT_EQ(0.0f, line->light_x);
    ASSERT_NE(nullptr, line->lit_bitmap);
    ASSERT_NE(nullptr, line->mask_bitmap);
    EXPECT_EQ(160, line->lit_bitmap->w);
    EXPECT_EQ(20, line->mask_bitmap->h);
}

TEST_F(TextLines, TypetextWritesTheTextCentredAndStartsTheCrossing)
{
    typetext(line, 1.5f, 222, 111, 55, "AB");
    EXPECT_EQ(1, line->active);
    EXPECT_EQ(222, line->red);
    EXPECT_EQ(111, line->green);
    EXPECT_EQ(55, line->blue);
    EXPECT_EQ(0.0f, line->brightness);
    EXPECT_EQ(-40.0f, line->light_x);
    EXPECT_EQ(1.5f, line->speed);
    // "AB" is 10 columns wide, centred on column 80, top at row 2.
    const int left = 80 - 10 / 2;
    // left is 75, so "A" covers columns 75..79 and "B" 80..84. The whole strip is scanned, so
    // stray ink outside the glyphs fails too.
    for (int x = 0; x < 160; x++)
        for (int y = 0; y < 20; y++) {
            bool ink = false;
            if (x >= left && x < left + 5 && y >= 2 && y < 2 + TEST_GLYPH_H)
                ink = test_glyph_ink('A', x - left, y - 2);
            if (x >= left + 5 && x < left + 10 && y >= 2 && y < 2 + TEST_GLYPH_H)
                ink = test_glyph_ink('B', x - left - 5, y - 2);
            // Ink in the mask is plain white whatever the line's colour; 222, 111, 55 is kept in
            // the line's fields and comes in only when the strip is rendered.
            rgb want = ink ? rgb{255, 255, 255} : rgb{0, 0, 0};
            ASSERT_EQ(want, rgb_at(line->mask_bitmap, x, y)) << x << "," << y;
        }
}

TEST_F(TextLines, LetterNormalsComeFromTheMaskByCross)
{
    typetext(line, 1.0f, 255, 255, 255, "HELLO WORLD");
    int edges = 0;
    for (int x = 0; x < 160; x++)
        for (int y = 0; y < 20; y++) {
            // Normals are stored column by column, 20 rows to a column, so texel (x, y) is entry x
            // * 20 + y.
            float nx = line->normals[x * 20 + y][0], ny = line->normals[x * 20 + y][1];
            // The last column has no right neighbour and the last row none below, so no slope can
            // be taken there and the normal stays zero.
            if (x == 159 || y == 19) {
                ASSERT_TRUE(nx == 0.0f && ny == 0.0f) << x << "," << y;
                continue;
            }
            normal want;
            // The slope is taken from the red channel of three texels: the one to the right, the
            // one below and the texel itself.
            cross(getr(getpixel(line->mask_bitmap, x + 1, y)), getr(getpixel(line->mask_bitmap, x, y + 1)),
                  getr(getpixel(line->mask_bitmap, x, y)), &want);
            ASSERT_TRUE(want.nx == nx && want.ny == ny) << x << "," << y;
            edges += nx != 0.0f || ny != 0.0f;
        }
    // Guards against a vacuous pass: an empty mask would agree with cross everywhere, with all
    // normals zero.
    EXPECT_GT(edges, 100);
    // Left edge of the first letter: black, then ink to its right.
    const int left = 80 - (10 * 5 + 3) / 2;
    // The text is 53 columns wide (ten letters of 5 and a space of 3), so left is 54 and the texel
    // checked is column 53, row 3. The step from 0 to 255 on its right gives 1.275; the texel
    // below is black as well, so y is 0.
    EXPECT_FLOAT_EQ(1.275f, line->normals[(left - 1) * 20 + 3][0]);
    EXPECT_FLOAT_EQ(0.0f, line->normals[(left - 1) * 20 + 3][1]);
}

TEST_F(TextLines, TypetextOnABusyLineChangesNothing)
{
    typetext(line, 2.0f, 10, 20, 30, "FIRST");
    // Fifty steps at speed 2 bring the light from -40 to 60 and the brightness to its full 1. Both
    // now differ from the values typetext starts with, so an unwanted restart would show.
    for (int i = 0; i < 50; i++)
        text_advance_step(line);
    // The mask is copied because typetext writes into the same bitmap; keeping only the pointer
    // would compare the mask with itself.
    BITMAP *before = create_bitmap(160, 20);
    blit(line->mask_bitmap, before, 0, 0, 0, 0, 160, 20);
    float normals_before[160 * 20][2];
    std::memcpy(normals_before, line->normals, sizeof normals_before);
    float light_x = line->light_x, brightness = line->brightness;
    typetext(line, 5.0f, 200, 201, 202, "SECOND");
    EXPECT_EQ(10, line->red);
    EXPECT_EQ(20, line->green);
    EXPECT_EQ(30, line->blue);
    EXPECT_EQ(2.0f, line->speed);
    EXPECT_EQ(light_x, line->light_x);
    EXPECT_EQ(brightness, line->brightness);
    EXPECT_EQ(0, std::memcmp(normals_before, line->normals, sizeof normals_before));
    for (int x = 0; x < 160; x++)
        for (int y = 0; y < 20; y++)
            ASSERT_EQ(getpixel(before, x, y), getpixel(line->mask_bitmap, x, y));
    destroy_bitmap(before);
}

TEST_F(TextLines, WithoutAFontTheStripStaysDark)
{
    letters = nullptr;
    typetext(line, 1.0f, 255, 255, 255, "NOTHING");
    // The crossing starts even though no letter could be drawn; a missing font costs the ink and
    // nothing else.
    EXPECT_EQ(1, line->active);
    EXPECT_TRUE(all_black(line->mask_bitmap));
    // Glow and light are set to values that would light real letters, so the black strip can only
    // come from the empty mask.
    line->glow = 30.0f;
    line->light_x = 80.0f;
    render_text(line);
    EXPECT_TRUE(all_black(line->lit_bitmap));
}

// One speed with its expected end. The line goes off on the first step that takes the light beyond
// 200: at speed 2, step 120 lands on exactly 200 and the line stays active, and step 121 ends it
// at 202.
struct crossing_case {
    float speed;
    int steps_until_off;
    float light_x_when_off;
};

TEST_F(TextLines, TheLineSwitchesOffJustPastColumn200)
{
    // These speeds and the positions they lead to are exact in binary floating point, which is why
    // light_x can be compared with plain equality.
    const crossing_case cases[] = {{2.0f, 121, 202.0f}, {1.0f, 241, 201.0f}, {4.0f, 61, 204.0f}, {0.5f, 481, 200.5f}};
    for (const crossing_case &k : cases) {
        destroy_text_line(line);
        line = create_text_line();
        typetext(line, k.speed, 255, 255, 255, "GO");
        int steps = 0;
        // The cap turns a line that never switches off into a failed count instead of an endless
        // loop.
        while (line->active && steps < 10000) {
            text_advance_step(line);
            steps++;
        }
        EXPECT_EQ(k.steps_until_off, steps) << "speed " << k.speed;
        EXPECT_EQ(k.light_x_when_off, line->light_x) << "speed " << k.speed;
        // The fade starts at column 160 and needs 40 columns, so it is over before the line goes
        // off; the clamp makes the end exactly 0.
        EXPECT_EQ(0.0f, line->brightness) << "speed " << k.speed;
        // Switched off, the line no longer moves.
        text_advance_step(line);
        EXPECT_EQ(k.light_x_when_off, line->light_x);
    }
}

TEST_F(TextLines, BrightnessRampsUpThenDown)
{
    typetext(line, 2.0f, 255, 255, 255, "GO");
    float brightness = 0.0f;
    for (int step = 1; step <= 121; step++) {
        text_advance_step(line);
        float light_x = -40.0f + 2.0f * step;
        // Brightness follows the position after the move, by speed / 40 a step. At speed 2 that is
        // 0.05: up from step 1, and down from step 100, where light_x is 160. Repeating the same
        // float operations in the same order allows an exact comparison.
        if (light_x < 160.0f)
            brightness = std::min(1.0f, brightness + 2.0f / 40.0f);
        else
            brightness = std::max(0.0f, brightness - 2.0f / 40.0f);
        ASSERT_EQ(light_x, line->light_x) << step;
        ASSERT_EQ(brightness, line->brightness) << step;
        // Reached at step 20, after twenty rises of 0.05.
        if (light_x == 0.0f) {
            ASSERT_EQ(1.0f, line->brightness);  // fully bright once the light reaches the strip
        }
        text_glow_step(line);
        ASSERT_EQ(line->brightness * 30.0f, line->glow);
    }
}

TEST_F(TextLines, GlowFollowsBrightnessActiveOrNot)
{
    // No text was typed, so the line is inactive; glow must still be worked out from brightness.
    line->brightness = 0.4f;
    text_glow_step(line);
    EXPECT_EQ(0.4f * 30.0f, line->glow);
    line->light_x = 17.0f;
    text_advance_step(line);  // inactive: nothing moves
    EXPECT_EQ(17.0f, line->light_x);
    // Both steps must accept a null line. There is no value to compare; returning from the calls
    // is the test.
    text_glow_step(nullptr);
    text_advance_step(nullptr);
}

// ---- render_text ------------------------------------------------------------------

TEST_F(TextLines, GlowZeroOrABlackMaskGivesABlackStrip)
{
    typetext(line, 1.0f, 255, 255, 255, "DARK");
    line->glow = 0.0f;
    line->light_x = 80.0f;
    render_text(line);
    EXPECT_TRUE(all_black(line->lit_bitmap));
    destroy_text_line(line);
    line = create_text_line();
    letters = nullptr;
    typetext(line, 1.0f, 255, 255, 255, "DARK");
    // The opposite case: a huge glow, but a mask without ink and so no edges to light.
    line->glow = 100000.0f;
    render_text(line);
    EXPECT_TRUE(all_black(line->lit_bitmap));
}

TEST_F(TextLines, ColumnUnderTheLightIsLitAsIfTheLightWereOneColumnRight)
{
    typetext(line, 1.0f, 255, 200, 100, "MNOPQRSTUVWXYZ");
    line->glow = 30.0f;
    // Steps of 7 against letters 5 columns wide bring different parts of the glyphs under the
    // light.
    for (int column = 40; column < 120; column += 7) {
        line->light_x = (float)column;
        render_text(line);
        // The column is saved first because the second render_text overwrites the same bitmap.
        // Only this column is compared, as the others may change when the light moves.
        rgb under[20];
        for (int y = 0; y < 20; y++)
            under[y] = rgb_at(line->lit_bitmap, column, y);
        line->light_x = (float)column + 1.0f;
        render_text(line);
        for (int y = 0; y < 20; y++)
            EXPECT_EQ(rgb_at(line->lit_bitmap, column, y), under[y]) << column << "," << y;
    }
}

TEST_F(TextLines, EdgesLightAtMostInTheLinesColour)
{
    typetext(line, 1.0f, 222, 111, 55, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    line->glow = 30.0f;
    bool full = false;
    for (float light_x = -40.0f; light_x <= 200.0f; light_x += 10.0f) {
        line->light_x = light_x;
        render_text(line);
        for (int x = 0; x < 160; x++)
            for (int y = 0; y < 20; y++) {
                rgb c = rgb_at(line->lit_bitmap, x, y);
                // The limit holds for each channel on its own, so strong light cannot push an edge
                // towards white.
                ASSERT_TRUE(c.r <= 222 && c.g <= 111 && c.b <= 55) << x << "," << y;
                full = full || c == rgb{222, 111, 55};
                if (x == 159 || y == 19) {
                    ASSERT_EQ((rgb{0, 0, 0}), c) << x << "," << y;  // zero normal there
                }
            }
    }
    // Without this check a strip that stayed black throughout would satisfy the limits above.
    EXPECT_TRUE(full);  // L = 1 gives the colour exactly
}

// The test font's "Y" is a hollow box, strip columns 78..82 and rows 2..10.
// Ink to the right of a texel gives a positive x component, ink at the texel
// with none to its right a negative one; where the box's edge also slopes
// down, a smaller one.
TEST_F(TextLines, YKeyPrintsEveryNormalXComponent)
{
    typetext(line, 1.0f, 255, 255, 255, "Y");
    line->glow = 30.0f;
    // Captures both renders together, so anything printed while the key is up would add to the
    // text and break the comparison.
    std::string out = console_of([&] {
        render_text(line);  // key up: nothing
        key[KEY_Y] = 1;
        render_text(line);
        key[KEY_Y] = 0;
    });
    // Column by column, rows 0..19 of each.
    const std::string blank_column = "0.0000.0000.0000.0000.0000.0000.0000.0000.0000.000"
                                     "0.0000.0000.0000.0000.0000.0000.0000.0000.0000.000";
    // Values follow each other without separators. A texel with ink on its right and none itself
    // gives 1.275, the reverse -1.275, and equal neighbours 0. The two smaller values are corners
    // that also slope in y: column 81, row 9 is blank with ink to the right and below, and column
    // 82, row 10 is ink with blank to the right and below.
    const std::string box_columns[] = {
        // column 77, left of the box
        "0.000" "0.000" "1.275" "1.275" "1.275" "1.275" "1.275" "1.275" "1.275" "1.275"
        "1.275" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000",
        // column 78, the box's left side
        "0.000" "0.000" "0.000" "-1.275" "-1.275" "-1.275" "-1.275" "-1.275" "-1.275" "-1.275"
        "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000",
        // columns 79 and 80, inside: only the top and bottom, which slope in y
        blank_column,
        blank_column,
        // column 81, left of the box's right side
        "0.000" "0.000" "0.000" "1.275" "1.275" "1.275" "1.275" "1.275" "1.275" "1.008"
        "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000",
        // column 82, the box's right side
        "0.000" "0.000" "-1.275" "-1.275" "-1.275" "-1.275" "-1.275" "-1.275" "-1.275" "-1.275"
        "-1.008" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000" "0.000",
    };
    std::string want;
    // 77 blank columns, the 6 listed above and 77 more make up the strip's 160.
    for (int x = 0; x < 77; x++)
        want += blank_column;
    for (const std::string &column : box_columns)
        want += column;
    for (int x = 83; x < 160; x++)
        want += blank_column;
    EXPECT_EQ(want, out);
}

// Renders the same line with render_text and with reference_render_text and compares every texel.
// Glow, light, normals and colour are the caller's to set.
static void expect_same_as_reference(text_line *line, const char *what)
{
    BITMAP *fast = line->lit_bitmap;
    BITMAP *plain = create_bitmap(160, 20);
    // Both bitmaps start from the same colour that is not black, so a texel that only one renderer
    // writes shows up even where it writes black.
    clear_to_color(plain, makecol(1, 2, 3));
    clear_to_color(fast, makecol(1, 2, 3));
    render_text(line);
    // The reference draws into line->lit_bitmap, so the pointer is lent to it for one call. It is
    // put back before the comparisons, because a failing ASSERT returns at once and the line must
    // own its own bitmap again by then.
    line->lit_bitmap = plain;
    reference_render_text(line);
    line->lit_bitmap = fast;
    for (int x = 0; x < 160; x++)
        for (int y = 0; y < 20; y++)
            ASSERT_EQ(rgb_at(plain, x, y), rgb_at(fast, x, y))
                << what << " light_x " << line->light_x << " glow " << line->glow << " at " << x << "," << y;
    destroy_bitmap(plain);
}

TEST_F(TextLines, RenderEqualsReferenceThroughWholeCrossings)
{
    const char *texts[] = {"THE NIGHT IS LONG", "A", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"};
    // Speeds 0.7 and 2.3 put the light between columns, where speed 1 keeps it on whole ones.
    const float speeds[] = {1.0f, 0.7f, 2.3f};
    const rgb colours[] = {{255, 255, 255}, {222, 111, 55}, {1, 254, 128}};
    for (int i = 0; i < 3; i++) {
        destroy_text_line(line);
        line = create_text_line();
        typetext(line, speeds[i], colours[i].r, colours[i].g, colours[i].b, texts[i]);
        // Glow is updated before rendering and the light moved after it, so the first comparison
        // is at light_x -40 with glow 0. The step that switches the line off ends the loop, and
        // that last position is not rendered.
        while (line->active) {
            text_glow_step(line);
            expect_same_as_reference(line, texts[i]);
            text_advance_step(line);
        }
    }
}

TEST_F(TextLines, RenderEqualsReferenceOnArbitraryNormals)
{
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same normals on
    // every run.
    unsigned state = 77;
    for (int i = 0; i < 160 * 20; i++)
        for (int k = 0; k < 2; k++) {
            state = state * 1664525u + 1013904223u;
            // The shift leaves 24 bits, so the int is not negative and the remainder is 0..2550.
            // Less 1275 and divided by 1000 that gives -1.275..1.275, the span of a full ink step.
            // The last column and row get values too, which typetext would leave at zero.
            line->normals[i][k] = (float)((int)(state >> 8) % 2551 - 1275) / 1000.0f;
        }
    // Set by hand, since typetext is not called here and would replace the normals.
    line->red = 200;
    line->green = 77;
    line->blue = 255;
    const float glows[] = {0.0f, 0.3f, 7.5f, 30.0f, 1000.0f, -30.0f};
    const float inf = std::numeric_limits<float>::infinity();
    // Covers light off both ends, on a column, between two columns, and extremely far away.
    const float positions[] = {-40.0f, -0.5f, 0.0f, 3.0f, 79.5f, 80.0f, 159.0f, 160.0f, 200.0f, 1e9f, -1e9f};
    for (float glow : glows)
        for (float light_x : positions) {
            line->glow = glow;
            line->light_x = light_x;
            expect_same_as_reference(line, "arbitrary normals");
        }
    // Values the game never makes still give defined pixels, the same as
    // the reference's.
    const float odd[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    // Only one of the two inputs is odd at a time; the other is set back to an ordinary value, so
    // a mismatch points to its cause.
    for (float v : odd) {
        line->glow = v;
        line->light_x = 50.0f;
        expect_same_as_reference(line, "odd glow");
        line->glow = 30.0f;
        line->light_x = v;
        expect_same_as_reference(line, "odd light_x");
    }
}
