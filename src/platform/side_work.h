// Work that goes on beside the game's main loop (the music's feeders): on a
// thread of its own where the system has threads (platform/threads), and
// where it has none (the browser, platform/web) run by the main thread in
// its wait at the end of every pass.  Either way the work alone runs its
// step, one call at a time, until it is stopped.
#ifndef GLOWMITES_PLATFORM_SIDE_WORK_H
#define GLOWMITES_PLATFORM_SIDE_WORK_H

struct side_work;

// Starts calling step(data) about every period_ms milliseconds (on its
// thread; in the browser at most once per pass).  Null when no thread can
// be had.  From the main thread.
side_work *start_side_work(void (*step)(void *data), void *data, int period_ms);

// Stops the work and frees it: when this returns, step is not running and
// never runs again.  From the main thread; null is nothing.
void stop_side_work(side_work *work);

// Whether side work runs on a thread of its own (false in the browser,
// where the main thread runs it: a step there must never wait).
bool side_work_has_thread();

// Where the work has no thread: runs the step of every work started, once,
// from the main thread's wait (platform/web's wait_for_retrace).  Elsewhere
// nothing.
void run_side_work();

#endif
