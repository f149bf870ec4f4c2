// The frame's scale and place: the window's default scale on common
// desktops, and the full screen's scale and centring on common displays.
#include <gtest/gtest.h>

#include "game/screen_fit.h"

namespace {

TEST(ScreenFit, LargestFittingScaleIsWholeAndBounded)
{
    struct row {
        int w, h, most, scale;
    } rows[] = {
        {160, 120, 8, 1},     {159, 120, 8, 1},    {0, 0, 8, 1},         {-5, 300, 8, 1},
        {320, 240, 8, 2},     {639, 479, 8, 3},    {640, 480, 8, 4},     {640, 479, 8, 3},
        {1920, 1080, 8, 8},   {1920, 1080, 24, 9}, {3840, 2160, 24, 18}, {1280, 720, 24, 6},
        {2560, 1440, 24, 12}, {800, 600, 24, 5},   {10000, 10000, 8, 8}, {481, 10000, 24, 3},
    };
    for (const row &r : rows)
        EXPECT_EQ(largest_fitting_scale(r.w, r.h, r.most), r.scale) << r.w << "x" << r.h << " at most " << r.most;
}

TEST(ScreenFit, WindowScaleLeavesRoomOnTheDesktop)
{
    struct row {
        int w, h, scale;
    } rows[] = {
        {640, 480, 3},    // 640x480 is the whole desktop: 480x360
        {800, 600, 4},    // 720x540 available
        {1024, 768, 5},   // 921x691
        {1280, 720, 5},   // 1152x648
        {1366, 768, 5},   // 1229x691
        {1920, 1080, 8},  // 1728x972
        {3840, 2160, 8},  // never more than 8
        {177, 133, 1},    // 159x119: not even 1 fits, 1 all the same
        {0, 0, 1},
    };
    for (const row &r : rows)
        EXPECT_EQ(window_scale_for_desktop(r.w, r.h), r.scale) << r.w << "x" << r.h;
}

TEST(ScreenFit, FullScreenIsTheLargestWholeScaleCentred)
{
    struct row {
        int w, h, scale, x, y;
    } rows[] = {
        {640, 480, 4, 0, 0},    {1920, 1080, 9, 240, 0}, {3840, 2160, 18, 480, 0},
        {1024, 768, 6, 32, 24}, {1280, 1024, 8, 0, 32},  {1366, 768, 6, 203, 24},
        {160, 120, 1, 0, 0},    {100, 50, 1, 0, 0},      {2560, 1600, 13, 240, 20},
    };
    for (const row &r : rows) {
        screen_layout layout = fullscreen_layout(r.w, r.h);
        EXPECT_EQ(layout.scale, r.scale) << r.w << "x" << r.h;
        EXPECT_EQ(layout.offset_x, r.x) << r.w << "x" << r.h;
        EXPECT_EQ(layout.offset_y, r.y) << r.w << "x" << r.h;
        // The picture is within the display, unless the display is smaller
        // than one frame.
        if (r.w >= 160 && r.h >= 120) {
            EXPECT_LE(layout.offset_x + 160 * layout.scale, r.w);
            EXPECT_LE(layout.offset_y + 120 * layout.scale, r.h);
        }
    }
}

}  // namespace
