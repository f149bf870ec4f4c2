// The five level picture pairs (640 x 80, colour and bump) and the sprite
// strips, each painted to fit the game's level catalogue: where every sprite
// stands and moves, where the lights shine, where the exits lie.
#ifndef GLOWMITES_TOOLS_LEVELS_H
#define GLOWMITES_TOOLS_LEVELS_H

#include <string>

bool make_levels(const std::string &dir);
bool make_sprites(const std::string &dir);

#endif
