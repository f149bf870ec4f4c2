// The fingerprint of the game's files that a recording keeps, so that a
// replay played on other files (a changed picture makes the glowmite burst
// where it flew by) says so instead of parting from its recording silently.
#ifndef GLOWMITES_GAME_FINGERPRINT_H
#define GLOWMITES_GAME_FINGERPRINT_H

#include <vector>

#include "record/replay.h"

// Every file of the data folder (base/game_files.h) whose bytes change what the
// frames show: the level and creature pictures the level tables name, and
// the font; each with its size and hash, in order of name.  The music and
// the burst's sound change no frame, and are left out.
std::vector<replay_data_file> game_data_fingerprint();

#endif
