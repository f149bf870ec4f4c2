// The six levels: start positions, pictures, sprites, lights, connections,
// warp blocks and music, and beginlevel, which puts one into play.
#ifndef GLOWMITES_LEVELS_CATALOGUE_H
#define GLOWMITES_LEVELS_CATALOGUE_H

#include "sound/fsound.h"

extern FSOUND_STREAM *handle;  // the music of the level, or null

void beginlevel(int level, int restart);

#endif
