// The frame's scale and place on a display.
#include "game/screen_fit.h"

#include "state/state.h"

int largest_fitting_scale(int width, int height, int most)
{
    int scale = 1;
    while (scale < most && FRAME_W * (scale + 1) <= width && FRAME_H * (scale + 1) <= height)
        scale++;
    return scale;
}

int window_scale_for_desktop(int desktop_w, int desktop_h)
{
    return largest_fitting_scale(desktop_w * 9 / 10, desktop_h * 9 / 10, 8);
}

screen_layout fullscreen_layout(int width, int height)
{
    screen_layout layout;
    // No upper limit but the display: 24 is a 3840x2880 picture.
    layout.scale = largest_fitting_scale(width, height, 24);
    layout.offset_x = width > FRAME_W * layout.scale ? (width - FRAME_W * layout.scale) / 2 : 0;
    layout.offset_y = height > FRAME_H * layout.scale ? (height - FRAME_H * layout.scale) / 2 : 0;
    return layout;
}
