// What the game asks of the process it runs in, before it opens anything:
// its command line in UTF-8, the folder of its program, its environment,
// standard descriptors that are safe to write to, the signals (on Windows
// the console's events) that end the game as Escape does, and whether a
// process (the owner of a file left behind) still runs.
#ifndef GLOWMITES_PLATFORM_PROCESS_H
#define GLOWMITES_PLATFORM_PROCESS_H

#include <string>

// The program's command line in UTF-8, as the game takes every path.  On
// Windows argv comes in the local code page, which cannot spell every name:
// the system's own UTF-16 command line is read instead (kept for the whole
// run); elsewhere argv is the command line as it is.
char **command_line_in_utf8(int *argc, char **argv);

// The folder of the running program (/proc/self/exe on Linux, the module's
// file on Windows); empty if unknown.
std::string running_program_dir();

// The environment variable name in UTF-8 into *value; false when it is not
// set.  (On Windows read as UTF-16, as the command line.)
bool environment_variable(const char *name, std::string *value);

// Opens the null device on standard input, output and error where they are
// closed, so that no file the game opens later takes their place (a replay
// must never receive the console's lines).
void make_standard_files_safe();

// SIGTERM, SIGINT and SIGHUP ask the game to stop (base/stop.h): the main
// loop ends and the game shuts down in order, its recording finished.  A
// second signal of the same kind ends the process at once, for a game that
// cannot stop.  A closed pipe on the console no longer ends the process:
// the console's writes just fail.  Called before and again after Allegro
// starts, because Allegro installs handlers of its own.
// On Windows the console's events ask instead, each as the signal nearest
// it: Ctrl+C as SIGINT (exit status 130), Ctrl+Break as SIGBREAK (21: 149),
// the console window closed as the hang-up SIGHUP (1: 129), logging off or
// shutting down as SIGTERM (143); a second Ctrl+C or Ctrl+Break ends the
// process at once.
void catch_stop_signals();

// Holds SIGTERM, SIGINT and SIGHUP back from the calling thread, and from
// the threads it starts meanwhile, until the next catch_stop_signals lets
// them through (one that came meanwhile then asks the game to stop).  For
// Allegro's start: the handlers it puts in for a moment abort inside X, and
// the threads it starts never need to take a signal.  Nothing on Windows.
void hold_stop_signals();

// This process's number, and whether the process of number id has ended
// (false while it runs, or when that cannot be told).
unsigned long this_process_id();
bool process_ended(unsigned long id);

// Called once the game has been asked to stop and is shutting down: if the
// shutdown itself hangs, the process ends after a few seconds all the same
// (as killed by SIGALRM: status 142 on Windows).
void limit_shutdown_time();

#endif
