// The request to stop the game from outside its keys: a signal (SIGTERM,
// SIGINT, SIGHUP) or the window's close button asks the game to end as
// Escape ends it.  The handler only
// records the signal; the main loop, the headless replay and the replay
// reader look at it and end in order.
#ifndef GLOWMITES_BASE_STOP_H
#define GLOWMITES_BASE_STOP_H

// Records that the game was asked to stop by signal number sig (safe to call
// from a signal handler: it writes one flag and nothing else).
void request_stop(int sig);

// 0 while nobody asked the game to stop, otherwise the signal's number.
int stop_requested();

// Records that the player closed the game's window (its close button, or
// the desktop asking the window to close); safe from any thread.
void request_close();

// true once the window was closed: the game ends as Escape ends it.
bool close_requested();

// Forgets a request (tests).
void reset_stop();

#endif
