// A numbered series of pictures read as a camera, the same on every system:
// named and numbered the way OpenCV's picture-sequence reader names and
// numbers them, each picture read by the game itself (BMP pictures; other
// kinds where the system reads them, capture.h) and fitted to the finder's
// 160x120x3 by fit_picture_by_area.  Every reason a source is refused or a
// series ends is said here, in the same words on every system.
#ifndef GLOWMITES_CAMERA_PICTURE_SERIES_H
#define GLOWMITES_CAMERA_PICTURE_SERIES_H

#include <string>
#include <vector>

#include "platform/capture.h"  // CAMERA_BYTES

// The largest camera picture read, on either side: a larger one is refused
// from its headers, before its pixels are read (no camera picture comes near
// it, and a header cannot make the game take gigabytes for a picture).
enum { CAMERA_PICTURE_LARGEST_SIDE = 8192 };

struct picture_series {
    std::string prefix, suffix;  // a picture's name is prefix, number, suffix
    int digits;                  // the number written with at least this many digits
    bool zeros;                  // padded with zeros (otherwise spaces)
    int next;                    // the number of the next picture to read
    bool first_waiting;          // the first picture, read on opening, is not handed out yet
    unsigned char first[CAMERA_BYTES];
};

// Opens the series source names: a name with one printf number ("spot%03d.bmp",
// "%d" or "%u", with an optional 0 and a width of one digit) counts from 0,
// or from 1 when there is no picture 0; any other name is the first picture
// of its series, whose number is the first run of digits in the file's
// name ("spot007.bmp": spot007.bmp, spot008.bmp, ...).  The first picture
// is read on opening.  false, with *why saying why in plain words naming
// the file, when the name is no series, is missing (neither picture 0 nor 1
// of a printf name) or its first picture cannot be read.
bool open_picture_series(const std::string &source, picture_series *series, std::string *why);

// The name of picture number n of the series.
std::string series_picture_name(const picture_series &series, int n);

// The series' next picture, fitted, into out (CAMERA_BYTES bytes).  false
// when the series has ended: the next picture is missing (*why empty, or
// naming it when a later picture of the series is there: a gap) or cannot
// be read (*why says why, naming the file: damaged, a FIFO, too large).
bool read_series_picture(picture_series *series, unsigned char *out, std::string *why);

// The camera's reader on the series source names (capture.h: CAPTURE_SERIES):
// CAPTURE_OPEN with *read reading it, or CAPTURE_NONE with the reason said
// on standard error.  One series is read at a time.
capture_opening open_series_capture(const char *source, fitted_reader *read);

#endif
