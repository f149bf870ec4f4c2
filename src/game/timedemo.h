// Replays played without a display: as fast as possible, frames composed in
// memory and hashed (the timedemo, the whole-game benchmark), and the same
// for the tests of recorded routes and the tools that record them.
#ifndef GLOWMITES_GAME_TIMEDEMO_H
#define GLOWMITES_GAME_TIMEDEMO_H

#include <string>
#include <vector>

#include "state/replay.h"

struct BITMAP;

// A 64-bit FNV-1a hash of a frame's red, green and blue bytes, row by row:
// the same picture gives the same hash whatever the bitmap's pixel format.
unsigned long long frame_hash(BITMAP *frame);

// The hash of a run: the frames' hashes in order, hashed again.
unsigned long long hash_of_frames(const std::vector<unsigned long long> &frames);

struct headless_run {
    std::vector<unsigned long long> frame_hashes;  // one per pass, at the screenshot's point
    std::vector<double> pass_us;                   // time of each pass's game work
    std::vector<long> pass_first_tick;             // the number of the first tick of each pass
    long ticks = 0;
    double seconds = 0.0;
    std::vector<BITMAP *> kept;  // copies of the frames of the passes asked for, in their order
};

// Plays rec from the start values without a display or sound (Allegro is
// started without a system driver when it is not running yet; the game's
// files come from the data folder).  Frames go to frames_folder when it is
// not empty; the frames of the passes listed in keep are copied into
// out->kept (the caller destroys them).  Leaves the game reset.
void play_replay_headless(const replay &rec, const std::string &frames_folder,
                          const std::vector<long> &keep, headless_run *out);

// --timedemo: plays the replay and prints one summary line on standard error.
int run_timedemo(const std::string &file, const replay &rec, const std::string &frames_folder);

#endif
