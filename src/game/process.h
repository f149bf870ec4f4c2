// What the game asks of the process it runs in, before it opens anything:
// standard descriptors that are safe to write to, and the signals that end
// the game as Escape does.  The systems differ here, so each has its own
// file (process_posix.cpp).
#ifndef GLOWMITES_GAME_PROCESS_H
#define GLOWMITES_GAME_PROCESS_H

// Opens the null device on standard input, output and error where they are
// closed, so that no file the game opens later takes their place (a replay
// must never receive the console's lines).
void make_standard_files_safe();

// SIGTERM, SIGINT and SIGHUP ask the game to stop (state/stop.h): the main
// loop ends and the game shuts down in order, its recording finished.  A
// second signal of the same kind ends the process at once, for a game that
// cannot stop.  A closed pipe on the console no longer ends the process:
// the console's writes just fail.  Called before and again after Allegro
// starts, because Allegro installs handlers of its own.
void catch_stop_signals();

// Called once the game has been asked to stop and is shutting down: if the
// shutdown itself hangs, the process ends after a few seconds all the same.
void limit_shutdown_time();

#endif
