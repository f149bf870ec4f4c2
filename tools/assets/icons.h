// The desktop icons: PNG pictures of 16 .. 256 pixels, one set for each
// program, kept apart from the game's files (the game never reads them).
#ifndef GLOWMITES_TOOLS_ICONS_H
#define GLOWMITES_TOOLS_ICONS_H

#include <string>

// The sizes written, in pixels (square).
extern const int icon_sizes[];
extern const int icon_size_count;

// Writes "glowmites-mouse_<N>.png" and "glowmites-camera_<N>.png" for every
// size N into dir.
bool make_icons(const std::string &dir);

#endif
