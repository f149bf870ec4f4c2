// The camera's grabber where side work has no thread of its own (the
// browser): side work of the main loop that asks the reader, which never
// waits, for the source's next picture, a camera's at every pass and a
// file's at the pace the camera is asked for.  What becomes of a picture,
// of a file's end and of a camera's loss is what the grabber thread does
// (camera.cpp).
#include <chrono>
#include <string>

#include "platform/side_work.h"
#include "camera/grabber.h"

namespace {

using poll_clock = std::chrono::steady_clock;

struct polled_source {
    fitted_reader read = nullptr;
    bool from_file = false;
    std::string name;
    bool delivered = false;
    bool ended = false;    // a file's last picture has been read
    bool failing = false;  // no picture since `since`
    poll_clock::time_point since;
};

}  // namespace

static polled_source source;
static side_work *work = nullptr;

static const unsigned char *read_polled()
{
    try {
        return source.read();
    } catch (...) {
        return nullptr;  // a reader that throws has simply not delivered
    }
}

// Null from a camera is no new picture yet; a second of them is a camera
// that has lost its picture.
static void poll_picture(void *)
{
    if (source.ended)
        return;
    const unsigned char *fitted = read_polled();
    if (fitted) {
        hand_over_picture(fitted);
        source.delivered = true;
        source.failing = false;
        return;
    }
    if (source.from_file) {
        say_source_ended(source.delivered, source.name);
        source.ended = true;
        return;
    }
    const poll_clock::time_point now = poll_clock::now();
    if (!source.failing) {
        source.failing = true;
        source.since = now;
    } else if (now - source.since >= camera_failure_limit) {
        say_no_pictures(source.name);
        drop_picture();
    }
}

void start_polled_grabber(fitted_reader read, int from_file, const std::string &name)
{
    stop_polled_grabber();
    source = polled_source();
    source.read = read;
    source.from_file = from_file != 0;
    source.name = name;
    work = start_side_work(poll_picture, nullptr, from_file ? 1000 / 15 : 0);
}

void stop_polled_grabber()
{
    stop_side_work(work);
    work = nullptr;
}
