// Replays played without a display: as fast as possible, frames composed in
// memory and hashed (the timedemo, the whole-game benchmark), and the same
// for the tests of recorded routes and the tools that record them.
#ifndef GLOWMITES_GAME_TIMEDEMO_H
#define GLOWMITES_GAME_TIMEDEMO_H

#include <string>
#include <vector>

#include "record/replay.h"

struct BITMAP;

// A 64-bit FNV-1a hash of a frame's red, green and blue bytes, row by row:
// the same picture gives the same hash whatever the bitmap's pixel format.
unsigned long long frame_hash(BITMAP *frame);

// The hash of a run: the frames' hashes in order, hashed again.
unsigned long long hash_of_frames(const std::vector<unsigned long long> &frames);

enum { PASS_TIME_BUCKETS = 30000 };

struct headless_run {
    long passes = 0;
    long ticks = 0;
    double seconds = 0.0;
    unsigned long long frames = 0;  // hash_of_frames of every pass's frame, made as they come
    double total_us = 0.0;          // the passes' game work
    // The passes' times to a thousandth: bucket k counts the times from
    // 0.01 us * 1.001^k to the next bucket's (the last: everything longer).
    std::vector<long> time_buckets;
    bool stopped = false;  // a request to stop (base/stop.h) ended it early
    // With every_pass, one of each per pass:
    std::vector<unsigned long long> frame_hashes;  // at the screenshot's point
    std::vector<double> pass_us;                   // time of each pass's game work
    std::vector<long> pass_first_tick;             // the number of the first tick of each pass
    std::vector<BITMAP *> kept;  // copies of the frames of the passes asked for, in their order
};

// Plays rec from the start values without a display or sound (Allegro is
// started without a system driver when it is not running yet; the game's
// files come from the data folder), until its last pass or a request to
// stop.  Frames go to frames_folder when it is not empty; the frames of the
// passes listed in keep are copied into out->kept (the caller destroys
// them).  every_pass keeps each pass's hash, time and first tick too (a
// replay's length of memory); without it a replay of any length plays in
// the same memory.  Leaves the game reset.
void play_replay_headless(const replay &rec, const std::string &frames_folder, const std::vector<long> &keep,
                          bool every_pass, headless_run *out);

// The time under which p percent of the run's passes took theirs (to a
// thousandth); 0 when no pass was played.
double pass_time_percentile(const headless_run &run, int p);

// How a timedemo went.
enum timedemo_outcome {
    TIMEDEMO_PLAYED,          // every pass
    TIMEDEMO_NOTHING_PLAYED,  // not one pass
    TIMEDEMO_CHANGED,         // the file changed while it was played (said on standard error)
    TIMEDEMO_OUTPUT_FAILED,   // a frame asked for could not be written (said on standard error)
    TIMEDEMO_STOPPED,         // a request to stop (base/stop.h) ended it
};

// --timedemo: plays the replay and prints one summary line on standard
// error (of the passes played, when there were any).
timedemo_outcome run_timedemo(const std::string &file, const replay &rec, const std::string &frames_folder);

#endif
