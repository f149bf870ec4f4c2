// The player's hands as the game reads them: the pointer and the mouse
// buttons (read by the tick in glowmites-mouse), the Q key (the tick's
// diagnostic), the A and Y keys (the diagnostics of a frame) and the S key
// (screenshots), and, in glowmites-camera, the camera picture the candle
// finder searches.
//
// Where they come from:
//   direct  Allegro's mouse_x, mouse_y, mouse_b and key[] at the moment they
//           are read (tests and tools set those, and nothing else runs);
//   live    the game's own loop: the pass and every tick take one snapshot
//           of Allegro's state, and everything in them reads that snapshot,
//           so a recording holds exactly what the game read;
//   replay  the snapshots come from a recorded replay instead.
// Live play may also be recorded: every snapshot is written to a replay.
#ifndef GLOWMITES_RECORD_INPUT_H
#define GLOWMITES_RECORD_INPUT_H

#include "record/replay.h"

enum input_source { INPUT_DIRECT, INPUT_LIVE, INPUT_REPLAY };

// Back to direct input, no replay, no recording (tests start from here).
void reset_input();

void use_live_input();
// Plays rec from its first pass; rec must outlive the replay.
void use_replay_input(const replay *rec);
input_source current_input_source();

// Records live play into w (null: stop recording).
void record_input(replay_writer *w);

// Once per pass, before the frame is composed: the keys of the pass.  In a
// replay, which reads its passes one at a time, false once every recorded
// pass has been played, or when the file no longer reads as it was checked
// (said on standard error: it changed while it was played).
bool take_pass_input();
// Ticks the pass runs: live, the timer's count; replayed, as recorded.
int pass_ticks(int live_ticks);
// At the start of every tick: the pointer, the buttons and Q.
void take_tick_input();
// Camera build, once per pass: the picture the finder searches (null for
// none).  live_picture is the camera's newest picture (null: none); it is
// recorded.  In a replay the recorded picture is rebuilt into a buffer of
// this module and returned.
const unsigned char *take_camera_input(const unsigned char *live_picture);
// Ends the pass: in a recording, writes it.
void end_pass_input();

// What the game reads.
int input_pointer_x();  // 640x480 screen coordinates
int input_pointer_y();
int input_buttons();  // bit 0 left, bit 1 right
bool input_key_q();
bool input_key_a();
bool input_key_y();
bool input_key_s();

// The replay's pass and tick now being played (0-based; for reports).
long replay_pass_number();
long replay_tick_number();

#endif
