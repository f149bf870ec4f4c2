// Opening the player's camera or picture source and closing it again: the
// part of the camera that each system does its own way (OpenCV on Linux,
// Media Foundation and our own BMP reading on Windows).
#ifndef GLOWMITES_CAMERA_CAPTURE_H
#define GLOWMITES_CAMERA_CAPTURE_H

#include <string>

#include "camera/grabber.h"

enum capture_opening {
    CAPTURE_OPEN,     // *read reads it
    CAPTURE_NONE,     // nothing opened; the caller says so
    CAPTURE_REFUSED,  // refused, and the reason already said on standard error
};

// Opens camera number index (source null or empty) or the picture file(s)
// source, asking a camera for 160x120 at 15 pictures per second with the
// game's brightness, contrast, hue and saturation where it takes them.
// name is what messages call it.  Any reason of the system's own goes to
// standard error.  Called on the main thread with nothing open.
capture_opening open_capture(int index, const char *source, const std::string &name, fitted_reader *read);

// Closes what open_capture opened (nothing when nothing is open); the
// grabber thread has stopped by then.
void close_capture();

// The grabber thread's first and last steps, for a system whose capture
// calls need the thread prepared.
void capture_thread_begins();
void capture_thread_ends();

#endif
