// OpenCV's pictures as the candle finder needs them, and a fitted reader over
// any reader of OpenCV pictures: the OpenCV side of the camera capture
// (capture.cpp beside this), for its tests and benchmarks too.
#ifndef GLOWMITES_PLATFORM_OPENCV_CAMERA_PICTURE_H
#define GLOWMITES_PLATFORM_OPENCV_CAMERA_PICTURE_H

#include <opencv2/core.hpp>

#include "platform/capture.h"

// Makes fitted a continuous 160x120 picture of 3 bytes per pixel from any
// 8-bit picture of 1 (grey), 3 or 4 channels and any size; false (fitted
// unspecified) for an empty picture or another layout.  The finder then sees
// exactly the picture it expects, whatever size the camera chose to deliver.
bool fit_camera_picture(const cv::Mat &picture, cv::Mat &fitted);

// Fetches the next picture into picture; false when none came.  Runs on the
// grabber thread only.
typedef bool (*picture_reader)(cv::Mat &picture);

// The reader that fetches read's next picture and fits it, for the grabber
// thread (camera/grabber.h).  There is one: the picture_reader handed last
// is the one it calls, so it is changed only while no grabber runs.
fitted_reader fitted_reader_over(picture_reader read);

#endif
