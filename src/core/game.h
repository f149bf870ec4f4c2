// The entry function's work: start-up, the main loop and shutdown.
#ifndef GLOWMITES_CORE_GAME_H
#define GLOWMITES_CORE_GAME_H

int game_main(int argc, char **argv);

// Puts every subsystem's state back to the start values (tests).
void reset_all_state();

#endif
