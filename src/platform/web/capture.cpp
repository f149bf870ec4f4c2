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

// The browser build reads numbered BMP series only.
bool capture_reads_other_pictures() { return false; }

bool decode_other_picture(const std::vector<unsigned char> &file, int largest_side, std::vector<unsigned char> *bgr,
                          int *w, int *h, std::string *why)
{
    (void)file;
    (void)largest_side;
    (void)bgr;
    (void)w;
    (void)h;
    why->clear();
    return false;
}

void close_capture() {}

void capture_thread_begins() {}

void capture_thread_ends() {}
