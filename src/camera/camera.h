// Webcam set-up and the candle finder that steers the camera build.
//
// A thread of our own reads the camera and keeps its newest picture, scaled
// to 160x120 with 3 bytes per pixel; the main thread takes that picture
// (take_camera_picture) without ever waiting for the camera.
#ifndef GLOWMITES_CAMERA_CAMERA_H
#define GLOWMITES_CAMERA_CAMERA_H

#include <cstddef>

#include "platform/capture.h"  // CAMERA_W, CAMERA_H, CAMERA_BYTES

void setup_camera();    // opens the chosen camera (0) and sets its seven properties

// The search on the camera's newest picture (none: candlesize 0), for tests
// and benchmarks; a pass of the game searches the picture its input takes
// (game/pass.cpp), which a replay records.
void find_candle();

// The picture find_candle would search now (the camera's newest, or the last
// one again between two camera pictures); null when the camera gives none.
// Valid until the next call.
const unsigned char *take_camera_picture();
void release_camera();  // shutdown

// The search on one 160x120 picture of 3 bytes per pixel, rows back to back:
// sets candlesize, fmx, fmy and previews bright pixels into active_page.
void find_candle_in(const unsigned char *data, size_t bytes);

// Names a picture sequence ("spot%03d.bmp", or the first file of a numbered
// series) or an MJPEG .avi file that glowmites-camera reads instead of camera
// 0, paced at 15 pictures per second; for trying the game without a candle.
#define CAMERA_SOURCE_VARIABLE "GLOWMITES_CAMERA_SOURCE"

// setup_camera with the source named: camera 0 when source is null or empty,
// otherwise a picture sequence or .avi file as above.  setup_camera reads
// CAMERA_SOURCE_VARIABLE and calls this.
void setup_camera_source(const char *source);

// Which camera setup_camera opens: webcam number index (0 unless the player
// asks for another), and a source that, when not null, takes the place of
// CAMERA_SOURCE_VARIABLE.
void choose_camera(int index, const char *source);

// Puts the camera back to its start: no capture, no picture, nothing said.
void reset_camera();

#endif
