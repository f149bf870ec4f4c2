// The candle finder on pictures made here: where the pointer goes, how big
// the flame is, and what the mirrored preview does to the frame.
#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "state/state.h"
#include "camera/camera.h"
#include "support/headless.h"
#include "support/pixels.h"

namespace {

typedef std::vector<unsigned char> picture;

picture black_picture(int rows = CAMERA_H)
{
    return picture((size_t)CAMERA_W * rows * 3, 0);
}

// Sets the pixel the finder numbers x (1..160) in row y to a channel sum,
// spread over the three channels as unevenly as it goes.
void put(picture &p, int x, int y, int sum)
{
    unsigned char *px = &p[((size_t)y * CAMERA_W + (x - 1)) * 3];
    for (int c = 0; c < 3; c++) {
        int part = sum > 255 ? 255 : sum;
        px[c] = (unsigned char)part;
        sum -= part;
    }
}

void fill_rows(picture &p, int first, int last, int sum)
{
    for (int y = first; y <= last; y++)
        for (int x = 1; x <= CAMERA_W; x++)
            put(p, x, y, sum);
}

class Finder : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_headless_allegro();
        reset_game_state();
        active_page = create_bitmap(FRAME_W, FRAME_H);
        ASSERT_NE(active_page, nullptr);
        clear_to_color(active_page, makecol(0, 0, 0));
    }
    void TearDown() override
    {
        destroy_bitmap(active_page);
        active_page = nullptr;
    }
    void paint_frame(rgb c) { clear_to_color(active_page, makecol(c.r, c.g, c.b)); }
};

// Pointer and flame size.  The pointer starts at (-7, -3), a place no flame
// can send it to, so a case that keeps it shows (-7, -3).
struct pointer_case {
    const char *name;
    void (*paint)(picture &);
    int scroll;
    int candlesize;
    float fmx, fmy;
};

const pointer_case pointer_cases[] = {
    {"all white", [](picture &p) { fill_rows(p, 0, 119, 765); }, 0, 12640, 79, 40},
    {"all white, scrolled", [](picture &p) { fill_rows(p, 0, 119, 765); }, 123, 12640, 202, 40},
    {"leftmost pixel, row 50", [](picture &p) { put(p, 1, 50, 765); }, 0, 1, 158, 30},
    {"leftmost pixel, row 50, scrolled to the end", [](picture &p) { put(p, 1, 50, 765); }, 480, 1, 638,
     30},
    // Camera column 160 has no frame column of its own: the pointer goes one
    // column left of the view.
    {"rightmost pixel, row 50", [](picture &p) { put(p, 160, 50, 765); }, 0, 1, -1, 30},
    {"sum 707 is a candle", [](picture &p) { put(p, 80, 50, 707); }, 0, 1, 79, 30},
    {"sum 706 is not", [](picture &p) { put(p, 80, 50, 706); }, 0, 0, -7, -3},
    {"strips only: rows 0..20 and 100..119",
     [](picture &p) {
         fill_rows(p, 0, 20, 765);
         fill_rows(p, 100, 119, 765);
     },
     0, 0, -7, -3},
    {"first and last candle rows, 21 and 99",
     [](picture &p) {
         put(p, 40, 21, 765);
         put(p, 40, 99, 765);
     },
     0, 2, 119, 40},
    // Box x 10..21, y 30..61: both halvings drop a half (31/2 = 15, 91/2 = 45).
    {"two pixels: odd box sums are halved down",
     [](picture &p) {
         put(p, 10, 30, 765);
         put(p, 21, 61, 765);
     },
     0, 2, 144, 25},
    {"a box, not a mean: a crowd on the left does not pull",
     [](picture &p) {
         for (int y = 40; y < 60; y++)
             for (int x = 1; x <= 10; x++)
                 put(p, x, y, 765);
         put(p, 101, 50, 765);
     },
     0, 201, 108, 29},
    {"no candle", [](picture &p) { put(p, 80, 10, 765); }, 0, 0, -7, -3},
    {"black", [](picture &) {}, 77, 0, -7, -3},
};

TEST_F(Finder, PointerAndFlameSize)
{
    for (const pointer_case &c : pointer_cases) {
        SCOPED_TRACE(c.name);
        picture p = black_picture();
        c.paint(p);
        scroll = c.scroll;
        fmx = -7;
        fmy = -3;
        candlesize = 99;  // rebuilt from zero on every call
        find_candle_in(p.data(), p.size());
        EXPECT_EQ(candlesize, c.candlesize);
        EXPECT_EQ(fmx, c.fmx);
        EXPECT_EQ(fmy, c.fmy);
    }
}

// Every channel sum once, at camera column 80 row 50 (frame column 79): a
// candle pixel exactly from 707 up, previewed exactly from 560 up.
TEST_F(Finder, ThresholdsOverEveryChannelSum)
{
    for (int sum = 0; sum <= 765; sum++) {
        SCOPED_TRACE(sum);
        paint_frame({0, 0, 0});
        picture p = black_picture();
        put(p, 80, 50, sum);
        find_candle_in(p.data(), p.size());
        EXPECT_EQ(candlesize, sum >= 707 ? 1 : 0);
        EXPECT_EQ(frame_rgb(79, 50) == (rgb{0, 0, 0}), sum < 560);
    }
}

TEST_F(Finder, AllWhitePreviewsEveryColumnButTheLast)
{
    picture p = black_picture();
    fill_rows(p, 0, 119, 765);

    struct {
        rgb before, after;
    } shades[] = {{{0, 0, 0}, {127, 127, 127}}, {{200, 200, 200}, {255, 255, 255}},
                  {{200, 10, 0}, {255, 137, 127}}};
    for (const auto &shade : shades) {
        SCOPED_TRACE(testing::Message() << shade.before);
        paint_frame(shade.before);
        find_candle_in(p.data(), p.size());
        int wrong = 0;
        for (int y = 0; y < FRAME_H; y++) {
            for (int x = 0; x < FRAME_W - 1; x++)
                wrong += !(frame_rgb(x, y) == shade.after);
            // Column 159 would be camera column 0, which does not exist.
            EXPECT_EQ(frame_rgb(FRAME_W - 1, y), shade.before) << "row " << y;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Which frame pixels one picture brightens, and to what, on a black frame.
struct preview_case {
    const char *name;
    void (*paint)(picture &);
    int x, y;  // one frame pixel to look at
    rgb expected;
    int lit;   // frame pixels changed in all
};

const preview_case preview_cases[] = {
    {"sum 560 is previewed, faintly", [](picture &p) { put(p, 80, 50, 560); }, 79, 50, {50, 50, 50}, 1},
    {"sum 559 is not", [](picture &p) { put(p, 80, 50, 559); }, 79, 50, {0, 0, 0}, 0},
    {"leftmost camera column lands on frame column 158", [](picture &p) { put(p, 1, 50, 765); }, 158, 50,
     {127, 127, 127}, 1},
    {"rightmost camera column lands off the frame", [](picture &p) { put(p, 160, 50, 765); }, 0, 50,
     {0, 0, 0}, 0},
    {"header strip rows are previewed", [](picture &p) { put(p, 20, 0, 765); }, 139, 0, {127, 127, 127}, 1},
    {"footer strip rows are previewed", [](picture &p) { put(p, 20, 119, 765); }, 139, 119,
     {127, 127, 127}, 1},
    {"a candle pixel in the view", [](picture &p) { put(p, 100, 60, 765); }, 59, 60, {127, 127, 127}, 1},
};

TEST_F(Finder, Preview)
{
    for (const preview_case &c : preview_cases) {
        SCOPED_TRACE(c.name);
        paint_frame({0, 0, 0});
        picture p = black_picture();
        c.paint(p);
        find_candle_in(p.data(), p.size());
        EXPECT_EQ(frame_rgb(c.x, c.y), c.expected);
        int lit = 0;
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                lit += !(frame_rgb(x, y) == (rgb{0, 0, 0}));
        EXPECT_EQ(lit, c.lit);
    }
}

// Buffers that are not one whole picture: read as far as they go, never
// beyond, and never drawn outside the frame.
TEST_F(Finder, OddBuffers)
{
    picture tall = black_picture(2 * CAMERA_H);
    fill_rows(tall, 0, 2 * CAMERA_H - 1, 765);
    find_candle_in(tall.data(), tall.size());
    EXPECT_EQ(candlesize, 12640);
    EXPECT_EQ(fmy, 40);

    // Half a row and a stray byte: 80 pixels of row 0, no candle row.
    fmx = fmy = -1;
    picture white(241, 255);
    find_candle_in(white.data(), white.size());
    EXPECT_EQ(candlesize, 0);
    EXPECT_EQ(fmx, -1);

    // A pixel cut off by the end of the buffer is not read.
    picture p = black_picture();
    put(p, 160, 50, 765);
    find_candle_in(p.data(), ((size_t)50 * CAMERA_W + 159) * 3 + 2);
    EXPECT_EQ(candlesize, 0);

    candlesize = 5;
    find_candle_in(nullptr, 100);
    EXPECT_EQ(candlesize, 0);
    find_candle_in(p.data(), 0);
    EXPECT_EQ(candlesize, 0);
}

TEST_F(Finder, NoFrameStillSteers)
{
    destroy_bitmap(active_page);
    active_page = nullptr;
    picture p = black_picture();
    put(p, 1, 50, 765);
    find_candle_in(p.data(), p.size());
    EXPECT_EQ(candlesize, 1);
    EXPECT_EQ(fmx, 158);
    active_page = create_bitmap(FRAME_W, FRAME_H);
}

}  // namespace
