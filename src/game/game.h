// The program: command line, start-up, main loop, shutdown.
#ifndef GLOWMITES_GAME_GAME_H
#define GLOWMITES_GAME_GAME_H

int game_main(int argc, char **argv);

#endif
