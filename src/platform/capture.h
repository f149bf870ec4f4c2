// Camera capture: opening the player's camera (or a picture source) and
// closing it again, the part of the camera each system does its own way
// (platform/opencv through OpenCV, platform/windows through Media
// Foundation, platform/null none).  A reader it opens hands over pictures
// already fitted to the one size the candle finder searches.
#ifndef GLOWMITES_PLATFORM_CAPTURE_H
#define GLOWMITES_PLATFORM_CAPTURE_H

#include <string>
#include <vector>

// The camera picture the candle finder searches: 160 x 120 pixels of 3
// bytes, rows back to back (the camera is asked for that size; other sizes
// are scaled to it).
enum { CAMERA_W = 160, CAMERA_H = 120, CAMERA_BYTES = CAMERA_W * CAMERA_H * 3 };

// What a camera is asked for besides the size: pictures per second, and its
// brightness, contrast, hue and saturation in the camera driver's own units
// (each system sets those its camera takes, in this order).
enum { CAMERA_RATE = 15 };
enum camera_setting { CAMERA_BRIGHTNESS, CAMERA_CONTRAST, CAMERA_HUE, CAMERA_SATURATION, CAMERA_SETTINGS };
constexpr int CAMERA_SETTING_VALUES[CAMERA_SETTINGS] = {-10, 20, 6, 80};

// The source's next picture: 160x120 pixels of 3 bytes (blue, green, red),
// rows back to back, top row first; null when none came.  Valid until the
// next call.  Runs on the grabber thread only; a reader that throws has
// simply not delivered.
typedef const unsigned char *(*fitted_reader)();

enum capture_opening {
    CAPTURE_OPEN,     // *read reads it
    CAPTURE_NONE,     // nothing opened; the caller says so
    CAPTURE_REFUSED,  // refused, and the reason already said on standard error
    CAPTURE_SERIES,   // a picture source: the caller reads it as a numbered
                      // series of pictures (camera/picture_series.h)
};

// Opens camera number index (source null or empty) or the film source (a
// system that reads films: an MJPEG .avi file), asking a camera for 160x120
// at 15 pictures per second with the game's brightness, contrast, hue and
// saturation where it takes them.  Any other source is a numbered series of
// pictures: CAPTURE_SERIES.  name is what messages call it.  Any reason of
// the system's own goes to standard error, in plain words naming the source
// (a missing or damaged film, a FIFO).  Called on the main thread with
// nothing open.
capture_opening open_capture(int index, const char *source, const std::string &name, fitted_reader *read);

// Whether the system reads camera pictures of other kinds than BMP (PNG,
// JPEG...) for a numbered series.
bool capture_reads_other_pictures();

// A picture file of another kind than BMP, held in memory, decoded by the
// system's readers into *bgr (8-bit blue, green, red, rows top first, w x h
// replaced).  false when it cannot: *why then says why in plain words (a
// picture larger than largest_side on a side is refused without decoding it
// where its kind says its size up front), or stays empty for a file that is
// no picture the system reads.  Grabber thread; its library says nothing on
// standard error of its own.
bool decode_other_picture(const std::vector<unsigned char> &file, int largest_side, std::vector<unsigned char> *bgr,
                          int *w, int *h, std::string *why);

// Closes what open_capture opened (nothing when nothing is open); the
// grabber thread has stopped by then.
void close_capture();

// The grabber thread's first and last steps, for a system whose capture
// calls need the thread prepared.
void capture_thread_begins();
void capture_thread_ends();

#endif
