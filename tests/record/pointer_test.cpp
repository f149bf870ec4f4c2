// The pointer at every window scale: a pointer over window pixel (wx, wy)
// reads as 640x480 coordinates whose frame pixel is exactly the one shown
// under it, and placing the pointer at a 640x480 position puts it over the
// window pixel that shows that frame pixel.
#include <allegro.h>
#include <gtest/gtest.h>

#include "record/pointer.h"
#include "support/headless.h"

namespace {

TEST(Pointer, EveryWindowPixelReadsAsTheFramePixelUnderIt)
{
    start_headless_allegro();
    for (int scale = 1; scale <= 8; scale++) {
        screen_scale = scale;
        for (int wx = 0; wx < 160 * scale; wx++) {
            mouse_x = wx;
            mouse_y = wx * 3 / 4;
            ASSERT_EQ(pointer_x() / 4, wx / scale) << "scale " << scale << " x " << wx;
            ASSERT_EQ(pointer_y() / 4, (wx * 3 / 4) / scale) << "scale " << scale;
            ASSERT_LT(pointer_x(), 640);
        }
    }
    screen_scale = 4;
    mouse_x = 517;
    mouse_y = 233;
    EXPECT_EQ(pointer_x(), 517);  // the full screen reads the mouse as it stands
    EXPECT_EQ(pointer_y(), 233);
}

// A full screen larger than the picture: the picture at scale 9 from
// (240, 0) on 1920x1080, at scale 6 from (32, 24) on 1024x768.  Inside it
// the pointer reads the frame pixel under it; outside, the nearest edge.
TEST(Pointer, AnOffsetPictureReadsItsOwnPixelsAndClampsOutside)
{
    start_headless_allegro();
    struct row {
        int scale, ox, oy, mx, my, gx, gy;
    } rows[] = {
        {9, 240, 0, 240, 0, 0, 0},                                            // the picture's first pixel
        {9, 240, 0, 248, 8, 3, 3},                                            // still frame pixel (0, 0)
        {9, 240, 0, 249, 9, 4, 4},                                            // frame pixel (1, 1)
        {9, 240, 0, 1679, 1079, 639, 479},                                    // the picture's last pixel
        {9, 240, 0, 960, 540, 320, 240},                                      // the middle
        {9, 240, 0, 0, 500, 0, 222},                                          // left of the picture
        {9, 240, 0, 239, 500, 0, 222},     {9, 240, 0, 1680, 500, 639, 222},  // right of it
        {9, 240, 0, 1919, 0, 639, 0},      {9, 240, 0, -3, -7, 0, 0},  // off the screen (never read, still clamped)
        {6, 32, 24, 31, 23, 0, 0},                                     // above and left
        {6, 32, 24, 32, 24, 0, 0},         {6, 32, 24, 38, 30, 4, 4},
        {6, 32, 24, 991, 743, 639, 479},   {6, 32, 24, 992, 744, 639, 479},  // below and right
        {6, 32, 24, 1023, 767, 639, 479},  {6, 32, 24, 512, 0, 320, 0},
        {4, 0, 0, 700, 500, 639, 479},  // beyond a 640x480 picture
    };
    for (const row &r : rows) {
        screen_scale = r.scale;
        screen_offset_x = r.ox;
        screen_offset_y = r.oy;
        mouse_x = r.mx;
        mouse_y = r.my;
        EXPECT_EQ(pointer_x(), r.gx) << "scale " << r.scale << " at " << r.mx << "," << r.my;
        EXPECT_EQ(pointer_y(), r.gy) << "scale " << r.scale << " at " << r.mx << "," << r.my;
    }
    // Every screen pixel of the picture reads as the frame pixel drawn there.
    for (int sx = 240; sx < 240 + 1440; sx++) {
        screen_scale = 9;
        screen_offset_x = 240;
        mouse_x = sx;
        ASSERT_EQ(pointer_x() / 4, (sx - 240) / 9) << sx;
    }
    screen_scale = 4;
    screen_offset_x = screen_offset_y = 0;
}

}  // namespace
