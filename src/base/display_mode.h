// How the game shows its frame, as a player names it on the command line
// (--window, --fullscreen, --fullscreen-640) and in the settings file
// (display = window): each mode spelt once, here.
#ifndef GLOWMITES_BASE_DISPLAY_MODE_H
#define GLOWMITES_BASE_DISPLAY_MODE_H

#include <string>

// DISPLAY_FULLSCREEN fills the display at its own resolution;
// DISPLAY_FULLSCREEN_640 switches the display to 640x480.  DISPLAY_DEFAULT
// is no mode asked for: full screen, else a window.
enum display_mode { DISPLAY_DEFAULT, DISPLAY_WINDOW, DISPLAY_FULLSCREEN, DISPLAY_FULLSCREEN_640 };

#define DISPLAY_WINDOW_NAME "window"
#define DISPLAY_FULLSCREEN_NAME "fullscreen"
#define DISPLAY_FULLSCREEN_640_NAME "fullscreen-640"

// The name of a mode ("" for DISPLAY_DEFAULT).
const char *display_mode_name(display_mode mode);

// The mode a name spells; DISPLAY_DEFAULT when it spells none.
display_mode display_mode_named(const std::string &name);

#endif
