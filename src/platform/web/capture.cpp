// No camera in the browser build yet: the game goes on without the candle.
// A picture source is left to the game's own reader of numbered BMP series.
#include "platform/capture.h"

capture_opening open_capture(int index, const char *source, const std::string &name, fitted_reader *read)
{
    (void)index;
    (void)name;
    (void)read;
    return source && *source ? CAPTURE_SERIES : CAPTURE_NONE;
}

void close_capture() {}

void capture_thread_begins() {}

void capture_thread_ends() {}
