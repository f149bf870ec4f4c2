// The five level picture pairs (640 x 80, colour and bump) and the sprite
// strips, each painted to fit the game's level catalogue: where every sprite
// stands and moves, where the lights shine, where the exits lie.
#ifndef GLOWMITES_TOOLS_LEVELS_H
#define GLOWMITES_TOOLS_LEVELS_H

#include <string>

bool make_levels(const std::string &dir);
bool make_sprites(const std::string &dir);

// The size of one frame of the sprite strip painted for colour_file; false
// when no strip of that name is painted.
bool sprite_frame_size(const char *colour_file, int *w, int *h);

#endif
