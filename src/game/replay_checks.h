// The replay a run plays, checked before anything starts: opened and read
// from end to end, refused when this program cannot play it, and its game
// files compared with those it is played on.
#ifndef GLOWMITES_GAME_REPLAY_CHECKS_H
#define GLOWMITES_GAME_REPLAY_CHECKS_H

#include <string>

#include "record/replay.h"

struct game_options;

// Opens and checks file into *out: one line and EXIT_REFUSED when it cannot
// be played by this program; a replay cut short is played, and said to be.
// EXIT_OK, or the exit status.
int load_replay(const std::string &file, replay *out);

// The game files rec was recorded with against the ones it is played on
// (once the data folder is found): what differs is said on standard error
// and the replay is played all the same, unless --check-data asks for
// EXIT_DATA_DIFFERS instead.  EXIT_OK, or the exit status.
int compare_replay_data(const game_options &options, const replay &rec);

#endif
