// The screen: its modes opened and switched, the frame's scale and place
// on it, and the switch keys.
#include "game/display.h"

#include <allegro.h>

#include <cstdio>

#include "state/state.h"
#include "record/pointer.h"
#include "game/player_settings.h"
#include "game/screen_fit.h"

// The screen the game shows its frame on, as it was opened: the mode, and
// the window's scale (the player's, or 0 for the largest that fits until a
// window is opened; kept for a return from full screen).
static display_mode shown_mode = DISPLAY_WINDOW;
static int window_scale = 0;

// The desktop's size, or 0 x 0 where the platform cannot say.
static void desktop_size(int *w, int *h)
{
    if (get_desktop_resolution(w, h) != 0)
        *w = *h = 0;
}

int open_screen(display_mode mode, int scale)
{
    window_scale = scale;
    int desktop_w = 0, desktop_h = 0;
    desktop_size(&desktop_w, &desktop_h);
    if (mode == DISPLAY_FULLSCREEN_640) {
        if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 0, 0) != 0) {
            std::fprintf(stderr, "cannot switch to a 640x480 full screen in 32-bit colour: %s\n", allegro_error);
            return -1;
        }
        // A display that did not switch shows the 640x480 screen in its
        // middle: on one smaller than that, only a crop of the picture.
        int shown_w = 0, shown_h = 0;
        desktop_size(&shown_w, &shown_h);
        if (shown_w > 0 && (shown_w < 640 || shown_h < 480)) {
            std::fprintf(stderr,
                         "cannot switch to a 640x480 full screen: the display is %ix%i, too small to show it "
                         "whole (--fullscreen fits the picture to it)\n",
                         shown_w, shown_h);
            return -1;
        }
    } else if (mode != DISPLAY_WINDOW) {
        // Without the desktop's size, the full screen is the game's own 640x480.
        const int w = desktop_w > 0 ? desktop_w : 640, h = desktop_h > 0 ? desktop_h : 480;
        if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, w, h, 0, 0) != 0) {
            if (mode == DISPLAY_FULLSCREEN) {
                std::fprintf(stderr, "cannot open a %ix%i full screen in 32-bit colour: %s\n", w, h, allegro_error);
                return -1;
            }
            std::fprintf(stderr, "no %ix%i full screen (%s); opening a window instead\n", w, h, allegro_error);
            mode = DISPLAY_WINDOW;
        }
    }
    if (mode == DISPLAY_WINDOW) {
        if (scale == 0)
            scale = desktop_w > 0 ? window_scale_for_desktop(desktop_w, desktop_h) : 4;
        const int window_w = FRAME_W * scale, window_h = FRAME_H * scale;
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, window_w, window_h, 0, 0) != 0) {
            std::fprintf(stderr, "cannot open a %ix%i window in 32-bit colour: %s\n", window_w, window_h,
                         allegro_error);
            return -1;
        }
        window_scale = scale;
    }
    const screen_layout layout = fullscreen_layout(SCREEN_W, SCREEN_H);
    screen_scale = layout.scale;
    screen_offset_x = layout.offset_x;
    screen_offset_y = layout.offset_y;
    shown_mode = mode;
    return 0;
}

bool toggle_screen(display_mode fullscreen_mode)
{
    const int game_x = pointer_x(), game_y = pointer_y();
    const display_mode was = shown_mode;
    const display_mode other = was == DISPLAY_WINDOW ? fullscreen_mode : DISPLAY_WINDOW;
    if (open_screen(other, window_scale) != 0 && open_screen(was, window_scale) != 0)
        return false;
    if (mouse_driven)
        place_pointer(game_x, game_y);
    std::fprintf(stderr, "now %s: the picture %i times enlarged\n",
                 shown_mode == DISPLAY_WINDOW ? "in a window" : "in full screen", screen_scale);
    remember_display(shown_mode);
    return true;
}

bool screen_switch_pressed()
{
    static bool was_down = false;
    const bool down = key[KEY_F11] || ((key[KEY_ENTER] || key[KEY_ENTER_PAD]) && (key_shifts & KB_ALT_FLAG));
    const bool pressed = down && !was_down;
    was_down = down;
    return pressed;
}
