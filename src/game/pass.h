// One pass of the game up to what a screenshot sees, shared by the main loop
// and the headless replay.
#ifndef GLOWMITES_GAME_PASS_H
#define GLOWMITES_GAME_PASS_H

// The ticks of one pass: live, every tick the timer counted up to a second's
// worth (MAX_PASS_TICKS; a longer stall is dropped and said once on standard
// error); replayed, the ticks the recorded pass ran.
void run_pass_ticks();

// Forgets that a stall was said (tests, and a fresh game).
void reset_stall_report();

// After a display switch: the time the switch took, overdue at the next
// pass, is dropped as a stall is (the same ticks run) but not reported as a
// hold-up, and leaves a later hold-up reported.
void excuse_switch_wait();

// One pass up to the point a screenshot sees: the frame cleared, the ticks,
// the warp step, the frame composed and, in the camera build, the candle
// finder with its preview.
void compose_pass();

#endif
