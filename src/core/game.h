// The entry function's work: start-up, the main loop and shutdown.
#ifndef GLOWMITES_CORE_GAME_H
#define GLOWMITES_CORE_GAME_H

struct BITMAP;

int game_main(int argc, char **argv);

// Saves the level view of frame as "sss/shot%04i.bmp" with counter, making
// the folder when missing.  0 on success; a failure is reported on stderr.
int save_screenshot(BITMAP *shot, BITMAP *frame, int counter);

// Puts every subsystem's state back to the start values (tests).
void reset_all_state();

#endif
