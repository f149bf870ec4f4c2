// The grabber thread as every system has it: it is handed a reader that
// gives the source's next picture already fitted to 160x120, and keeps the
// newest one for find_candle.
#ifndef GLOWMITES_CAMERA_GRABBER_H
#define GLOWMITES_CAMERA_GRABBER_H

#include <chrono>
#include <string>

#include "platform/capture.h"  // fitted_reader

// A camera that has failed to deliver for this long has lost its picture:
// the finder then sees none (the flame goes dark) instead of a frozen one.
static const std::chrono::milliseconds camera_failure_limit(1000);

// Starts the grabber thread on read (stopping a running one first).  A camera
// (from_file 0) waits inside read for its next picture; a file (from_file 1)
// is read at 15 pictures per second and its last picture stays in view after
// it ends.  name is used in messages.  release_camera stops it.
void start_fitted_grabber(fitted_reader read, int from_file, const char *name);

// Stops the grabber thread, if one runs, once its current read has returned;
// a read that has not returned within half a second is left behind (said on
// standard error): that grabber stops when it returns, and the game does not
// wait for it.
void stop_picture_grabber();

// Whether a grabber thread runs, one left behind included.
bool picture_grabber_running();

// Where side work has no thread of its own (the browser) the grabber is side
// work of the main loop, whose reader never waits (camera/polled_grabber.cpp):
// start_fitted_grabber starts it, stop_picture_grabber stops it (and when
// none runs, stop_polled_grabber does nothing).
void start_polled_grabber(fitted_reader read, int from_file, const std::string &name);
void stop_polled_grabber();

// What every grabber does with what it reads (camera.cpp), main thread or
// grabber thread: hands a picture over to find_candle, drops the picture of
// a camera lost, says once that the source delivers no pictures, says that
// a file has ended (with no picture delivered, that it delivers none).
void hand_over_picture(const unsigned char *data);
void drop_picture();
void say_no_pictures(const std::string &name);
void say_source_ended(bool delivered, const std::string &name);

#endif
