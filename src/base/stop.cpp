// The request to stop: one flag a signal handler may write.
#include "base/stop.h"

#include <atomic>
#include <csignal>

static volatile std::sig_atomic_t stop_signal = 0;
static std::atomic<bool> window_closed(false);

void request_stop(int sig) { stop_signal = sig; }

int stop_requested() { return stop_signal; }

void request_close() { window_closed = true; }

bool close_requested() { return window_closed; }

void reset_stop()
{
    stop_signal = 0;
    window_closed = false;
}
