// How large the 160x120 frame is shown and where: whole scales only, so
// every frame pixel is the same square of screen pixels.
#ifndef GLOWMITES_GAME_SCREEN_FIT_H
#define GLOWMITES_GAME_SCREEN_FIT_H

// The largest scale at most `most` whose picture (160 scale x 120 scale)
// fits within width x height; 1 when not even that fits, or the size is
// unknown (0 or less).
int largest_fitting_scale(int width, int height, int most);

// A window's scale when the player names none: the largest, at most 8,
// that fits within nine tenths of the desktop (room for its panels and the
// window's frame), 1 at least.
int window_scale_for_desktop(int desktop_w, int desktop_h);

// The full screen on a display of width x height: the picture at the
// largest whole scale that fits, centred on black.
struct screen_layout {
    int scale;
    int offset_x, offset_y;  // the picture's top left corner
};
screen_layout fullscreen_layout(int width, int height);

#endif
