// The candle search against its plain reference (tests/camera/reference_finder):
// the same flame size, pointer and previewed frame, bit for bit, on random
// and edge pictures, buffers of any length, and frames of every kind.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "state/state.h"
#include "camera/camera.h"
#include "camera/reference_finder.h"
#include "support/headless.h"

namespace {

typedef std::vector<unsigned char> bytes;

// A picture of `size` bytes (exactly: a read past the end is a fault the
// address sanitizer build would catch), painted by paint from seed.
bytes make_picture(size_t size, unsigned seed, const std::function<unsigned char(size_t, std::mt19937 &)> &paint)
{
    std::mt19937 random(seed);
    bytes b(size);
    for (size_t i = 0; i < size; i++)
        b[i] = paint(i, random);
    return b;
}

struct picture_kind {
    const char *name;
    std::function<unsigned char(size_t, std::mt19937 &)> paint;
};

// Channel sums near the thresholds (559/560 previewed, 706/707 a candle),
// spread as three near-equal channels.
unsigned char near_threshold(size_t i, std::mt19937 &random)
{
    static const int sums[] = {0, 558, 559, 560, 561, 705, 706, 707, 708, 765, 186 * 3, 187 * 3};
    int sum = sums[(i / 3 * 7 + random() % 3) % 12];
    int channel = (int)(i % 3);
    return (unsigned char)(sum / 3 + (channel < sum % 3 ? 1 : 0));
}

const picture_kind kinds[] = {
    {"noise", [](size_t, std::mt19937 &r) { return (unsigned char)r(); }},
    {"bright noise", [](size_t, std::mt19937 &r) { return (unsigned char)(150 + r() % 106); }},
    {"dark, a bright pixel here and there",
     [](size_t, std::mt19937 &r) { return (unsigned char)(r() % 400 == 0 ? 255 : r() % 187); }},
    {"one bright channel at a block's edge",
     [](size_t i, std::mt19937 &) { return (unsigned char)(i % 48 == 47 || i % 48 == 0 ? 255 : 186); }},
    {"sums at the thresholds", near_threshold},
    {"all 186: nothing can reach 560", [](size_t, std::mt19937 &) { return (unsigned char)186; }},
    {"all 187", [](size_t, std::mt19937 &) { return (unsigned char)187; }},
    {"all white", [](size_t, std::mt19937 &) { return (unsigned char)255; }},
    {"a flame and its halo",
     [](size_t i, std::mt19937 &r) {
         size_t p = i / 3;
         int x = (int)(p % CAMERA_W), y = (int)(p / CAMERA_W);
         if (x >= 64 && x < 76 && y >= 45 && y < 65)
             return (unsigned char)(245 + r() % 11);
         if (x >= 60 && x < 80 && y >= 40 && y < 70)
             return (unsigned char)(185 + r() % 20);
         return (unsigned char)(r() % 60);
     }},
};

const size_t lengths[] = {0,    1,    2,    3,    4,    5,    47,   48,   49,   50,   51,
                          95,   96,   97,   143,  144,  145,  241,  479,  480,  481,  482,
                          3 * 21 * CAMERA_W + 2,  CAMERA_BYTES - 1, CAMERA_BYTES, CAMERA_BYTES + 1,
                          CAMERA_BYTES + 47, 2 * CAMERA_BYTES, 3 * CAMERA_BYTES + 2};

// What a search leaves behind.
struct outcome {
    int candlesize;
    float fmx, fmy;
    std::vector<int> frame;  // getpixel of every frame pixel, or empty
};

outcome search(void (*finder)(const unsigned char *, size_t), const bytes &picture, size_t length,
               BITMAP *start)
{
    if (start) {
        blit(start, active_page, 0, 0, 0, 0, start->w, start->h);
    }
    candlesize = 12345;
    fmx = -7.5f;
    fmy = -3.25f;
    finder(picture.empty() ? nullptr : picture.data(), length);
    outcome o = {candlesize, fmx, fmy, {}};
    if (active_page)
        for (int y = 0; y < active_page->h; y++)
            for (int x = 0; x < active_page->w; x++)
                o.frame.push_back(getpixel(active_page, x, y));
    return o;
}

// Runs both searches on the same picture from the same frame.
void expect_same(const bytes &picture, size_t length, BITMAP *start, const std::string &what)
{
    outcome plain = search(reference_find_candle_in, picture, length, start);
    outcome fast = search(find_candle_in, picture, length, start);
    EXPECT_EQ(plain.candlesize, fast.candlesize) << what;
    EXPECT_EQ(plain.fmx, fast.fmx) << what;
    EXPECT_EQ(plain.fmy, fast.fmy) << what;
    ASSERT_EQ(plain.frame.size(), fast.frame.size()) << what;
    size_t first = 0;
    while (first < plain.frame.size() && plain.frame[first] == fast.frame[first])
        first++;
    EXPECT_EQ(plain.frame.size(), first) << what << ": first differing frame pixel " << first;
}

// A frame of the given depth in random colours, to preview into.
BITMAP *random_frame(int depth, unsigned seed)
{
    BITMAP *b = create_bitmap_ex(depth, FRAME_W, FRAME_H);
    std::mt19937 random(seed);
    for (int y = 0; y < FRAME_H; y++)
        for (int x = 0; x < FRAME_W; x++)
            putpixel(b, x, y, makecol_depth(depth, random() % 256, random() % 256, random() % 256));
    return b;
}

class FastFinder : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_headless_allegro();
        reset_game_state();
    }
    void TearDown() override
    {
        if (active_page)
            destroy_bitmap(active_page);
        active_page = nullptr;
        drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    }
};

TEST_F(FastFinder, EqualsTheReferenceOnEveryKindOfPictureAndLength)
{
    active_page = create_bitmap(FRAME_W, FRAME_H);
    BITMAP *start = random_frame(32, 1);
    unsigned seed = 10;
    for (const picture_kind &k : kinds)
        for (size_t length : lengths) {
            // The buffer is exactly `length` bytes: nothing past it is read.
            bytes picture = make_picture(length, seed++, k.paint);
            scroll = (int)(seed % 481);
            expect_same(picture, length, start, std::string(k.name) + ", " + std::to_string(length) + " bytes");
        }
    destroy_bitmap(start);
}

TEST_F(FastFinder, EqualsTheReferenceOnEveryKindOfFrame)
{
    // The direct path (a 32-bit memory frame; the game draws solid
    // throughout) and every other: clipped, other depths, no frame at all.
    struct frame_case {
        const char *name;
        int depth;
        bool clipped, xor_mode, none;
    };
    const frame_case frames[] = {
        {"32-bit", 32, false, false, false}, {"32-bit, clipped", 32, true, false, false},
        {"24-bit", 24, false, false, false}, {"16-bit, clipped", 16, true, false, false},
        {"15-bit", 15, false, false, false}, {"no frame", 32, false, false, true},
    };
    unsigned seed = 700;
    for (const frame_case &f : frames) {
        if (active_page)
            destroy_bitmap(active_page);
        active_page = f.none ? nullptr : create_bitmap_ex(f.depth, FRAME_W, FRAME_H);
        BITMAP *start = f.none ? nullptr : random_frame(f.depth, seed);
        if (f.clipped)
            set_clip_rect(active_page, 30, 25, 120, 90);
        drawing_mode(f.xor_mode ? DRAW_MODE_XOR : DRAW_MODE_SOLID, nullptr, 0, 0);
        for (const picture_kind &k : kinds) {
            bytes picture = make_picture(CAMERA_BYTES, seed++, k.paint);
            expect_same(picture, CAMERA_BYTES, start, std::string(f.name) + ", " + k.name);
        }
        drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
        if (start)
            destroy_bitmap(start);
    }
}

TEST_F(FastFinder, EveryChannelSumInEveryPlaceOfABlock)
{
    // Each sum 0..765 at each of the 16 places of a block of pixels, alone in
    // the candle rows, as three near-equal channels and as one full channel.
    active_page = create_bitmap(FRAME_W, FRAME_H);
    BITMAP *start = random_frame(32, 3);
    for (int sum = 0; sum <= 765; sum++) {
        bytes picture(CAMERA_BYTES, 0);
        for (int place = 0; place < 16; place++) {
            size_t p = (size_t)(30 + place) * CAMERA_W + 16 * place + place;
            unsigned char *px = &picture[3 * p];
            for (int c = 0; c < 3; c++)
                px[c] = (unsigned char)(sum / 3 + (c < sum % 3 ? 1 : 0));
            size_t q = p + 5 * CAMERA_W;
            int rest = sum;
            for (int c = 0; c < 3; c++) {
                picture[3 * q + c] = (unsigned char)(rest > 255 ? 255 : rest);
                rest -= picture[3 * q + c];
            }
        }
        expect_same(picture, picture.size(), start, "sum " + std::to_string(sum));
    }
    destroy_bitmap(start);
}

}  // namespace
