// The desktop icons: PNG pictures of 16 .. 256 pixels, one set for each
// program, the X11 windows' XPM icons and the Windows programs' .ico files,
// kept apart from the game's files (the game never reads them).
#ifndef GLOWMITES_TOOLS_ICONS_H
#define GLOWMITES_TOOLS_ICONS_H

#include <string>

// The sizes written, in pixels (square).
extern const int icon_sizes[];
extern const int icon_size_count;

// The sizes in each Windows .ico file, smallest first.
extern const int ico_sizes[];
extern const int ico_size_count;

// Writes "glowmites-mouse_<N>.png" and "glowmites-camera_<N>.png" for every
// size N, "glowmites-<program>_window.xpm" and "glowmites-<program>.ico" for
// both programs into dir.
bool make_icons(const std::string &dir);

#endif
