// A camera game replayed: the camera picture a replay keeps (only its bright
// pixels, as runs) gives the candle finder the very same pointer, flame size
// and preview as the picture itself, so a replayed pass finds what the live
// one found.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "state/state.h"
#include "record/camera_pictures.h"
#include "record/replay.h"
#include "camera/camera.h"
#include "support/headless.h"

namespace {

// Everything the finder does follows from the pixels it keeps: the same
// candle box and size, and the same preview over the frame.
TEST(Replay, AKeptCameraPictureFindsTheSameCandleAndPreview)
{
    start_headless_allegro();
    std::mt19937 rng(7);
    BITMAP *page = create_bitmap(FRAME_W, FRAME_H);
    BITMAP *from_picture = create_bitmap(FRAME_W, FRAME_H);
    std::vector<unsigned char> pic(CAMERA_BYTES), rebuilt(CAMERA_BYTES);
    for (int round = 0; round < 200; round++) {
        random_camera_picture(rng, pic.data());
        if (round == 0)
            std::fill(pic.begin(), pic.end(), 255);  // all white: every run is a whole row
        replay_pass pass;
        pass.keys = REPLAY_PICTURE;
        encode_replay_picture(pic.data(), &pass.picture);
        ASSERT_TRUE(replay_picture(pass, rebuilt.data()));

        // The same frame under both searches.
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                putpixel(page, x, y, makecol((x * 7 + round) & 255, (y * 3) & 255, (x + y) & 255));
        blit(page, from_picture, 0, 0, 0, 0, FRAME_W, FRAME_H);
        active_page = from_picture;
        scroll = round % 481;
        fmx = -1.0f;
        fmy = -1.0f;
        find_candle_in(pic.data(), CAMERA_BYTES);
        int size = candlesize;
        float px = fmx, py = fmy;
        active_page = page;
        fmx = -1.0f;
        fmy = -1.0f;
        find_candle_in(rebuilt.data(), CAMERA_BYTES);
        EXPECT_EQ(candlesize, size) << round;
        EXPECT_EQ(fmx, px) << round;
        EXPECT_EQ(fmy, py) << round;
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                ASSERT_EQ(getpixel(page, x, y), getpixel(from_picture, x, y)) << round << " " << x << "," << y;
    }
    active_page = nullptr;
    destroy_bitmap(page);
    destroy_bitmap(from_picture);
    reset_game_state();
}

}  // namespace
