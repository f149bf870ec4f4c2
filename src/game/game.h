// The program: command line, start-up, main loop, shutdown; and the parts of
// a pass that the headless replay shares with the main loop.
#ifndef GLOWMITES_GAME_GAME_H
#define GLOWMITES_GAME_GAME_H

int game_main(int argc, char **argv);

// The ticks of one pass: live, every tick the timer counted; replayed, the
// ticks the recorded pass ran.
void run_pass_ticks();

// One pass up to the point a screenshot sees: the frame cleared, the ticks,
// the warp step, the frame composed and, in the camera build, the candle
// finder with its preview.
void compose_pass();

// Puts every subsystem's state back to the start values (tests).
void reset_all_state();

#endif
