// The six levels: start positions, pictures, sprites, lights, connections,
// warp blocks and music, and beginlevel, which puts one into play.
#ifndef GLOWMITES_LEVELS_CATALOGUE_H
#define GLOWMITES_LEVELS_CATALOGUE_H

#include "sound/fsound.h"

extern FSOUND_STREAM *handle;  // the music of the level, or null

// restart 0: a fresh start that drops the previous level and loads this one;
// otherwise a restart that puts the loaded level back to its start.
void beginlevel(int level, int restart);

// Closes the music and releases the level picture (tests start from here).
void reset_catalogue();

#endif
