// The grabber thread as every system has it: it is handed a reader that
// gives the source's next picture already fitted to 160x120, and keeps the
// newest one for find_candle.
#ifndef GLOWMITES_CAMERA_GRABBER_H
#define GLOWMITES_CAMERA_GRABBER_H

#include "platform/capture.h"  // fitted_reader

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

#endif
