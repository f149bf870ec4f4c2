// The pointer at every window scale: a pointer over window pixel (wx, wy)
// reads as 640x480 coordinates whose frame pixel is exactly the one shown
// under it, and placing the pointer at a 640x480 position puts it over the
// window pixel that shows that frame pixel.
#include <allegro.h>
#include <gtest/gtest.h>

#include "state/pointer.h"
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

}  // namespace
