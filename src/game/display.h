// The screen the game shows its frame on: a full screen or a window at a
// whole scale, opened at start-up, and switched between while playing
// (Alt+Enter, F11).
#ifndef GLOWMITES_GAME_DISPLAY_H
#define GLOWMITES_GAME_DISPLAY_H

#include "base/display_mode.h"

// Full screen first, as the game is meant to be played; a window when there
// is no full screen (or when the player asks for one).  Full screen keeps
// the display's own resolution and shows the frame as large as it fits, in
// whole steps, centred on black; DISPLAY_FULLSCREEN_640 switches the display
// to 640x480 instead.  A window shows the frame `scale` times enlarged (0:
// the largest that fits the desktop; a later switch back to a window keeps
// the scale chosen).  Returns 0 when a mode is set, with the pointer mapped
// to the picture's scale and place; otherwise -1, said on standard error.
int open_screen(display_mode mode, int scale);

// From the window to full screen (fullscreen_mode) and back.  The game's
// bitmaps are memory bitmaps and the timer, keyboard and mouse belong to
// Allegro's system, so a new mode leaves the game as it was; the pointer is
// put back over the same frame pixel, and the mode shown is remembered in
// the settings file.  Where the other mode cannot be opened the game stays
// as it was shown.  false when not even that can be reopened.
bool toggle_screen(display_mode fullscreen_mode);

// Whether a switch key was pressed (not held) since the last pass: Alt+Enter
// or F11.  They are no input of the game's: it never reads them, and a
// recording never sees them.
bool screen_switch_pressed();

#endif
