// The program: command line, start-up, main loop, shutdown.
#ifndef GLOWMITES_GAME_GAME_H
#define GLOWMITES_GAME_GAME_H

#include "game/exit_status.h"

// The whole run of one program, from its command line (in UTF-8) to its
// exit status.
int game_main(int argc, char **argv);

#endif
