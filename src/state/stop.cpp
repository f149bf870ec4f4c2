// The request to stop: one flag a signal handler may write.
#include "state/stop.h"

#include <csignal>

static volatile std::sig_atomic_t stop_signal = 0;

void request_stop(int sig) { stop_signal = sig; }

int stop_requested() { return stop_signal; }

void reset_stop() { stop_signal = 0; }
