// The camera's pictures as the candle finder needs them, and the grabber
// thread on a reader of OpenCV pictures: the OpenCV side of the camera
// (capture_opencv.cpp, Linux), for the camera code itself, its tests and its
// benchmarks.
#ifndef GLOWMITES_CAMERA_CAMERA_PICTURE_H
#define GLOWMITES_CAMERA_CAMERA_PICTURE_H

#include <opencv2/core.hpp>

// Makes fitted a continuous 160x120 picture of 3 bytes per pixel from any
// 8-bit picture of 1 (grey), 3 or 4 channels and any size; false (fitted
// unspecified) for an empty picture or another layout.  The finder then sees
// exactly the picture it expects, whatever size the camera chose to deliver.
bool fit_camera_picture(const cv::Mat &picture, cv::Mat &fitted);

// Fetches the next picture into picture; false when none came.  Runs on the
// grabber thread only.
typedef bool (*picture_reader)(cv::Mat &picture);

// Starts the grabber thread on read (stopping a running one first).  A camera
// (from_file 0) waits inside read for its next picture; a file (from_file 1)
// is read at 15 pictures per second and its last picture stays in view after
// it ends.  name is used in messages.  release_camera stops it.
void start_picture_grabber(picture_reader read, int from_file, const char *name);

#endif
