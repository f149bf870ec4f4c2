// The frames a replay writes when asked (--frames): every pass's frame as a
// numbered picture in one folder, and the run's failure once one cannot be
// written.
#ifndef GLOWMITES_GAME_FRAMES_H
#define GLOWMITES_GAME_FRAMES_H

#include <string>

#include "game/frames.h"

struct BITMAP;

// Writes frame as folder/frameNNNNNN.bmp (the folder made when missing),
// replacing a file of that name, never what a symbolic link there points to.
// At the first failure its reason is said on standard error and no further
// frame is written in this run.  true when the frame was written.
bool write_replay_frame(const std::string &folder, long pass, BITMAP *frame);

// Whether a frame could not be written in this run (the run then exits with
// EXIT_OUTPUT_FAILED).
bool frames_failed();

// Forgets a failure (tests, and a fresh game).
void reset_frames();

#endif
