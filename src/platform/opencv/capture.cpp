// Capture through OpenCV (Linux): camera number N is OpenCV's camera N, and a
// picture source is read by OpenCV's own picture-sequence and MJPEG readers;
// every picture is fitted to 160x120x3 with cv::resize.
#include "platform/capture.h"

// OpenCV before Allegro: Allegro's CPU_* macros would break OpenCV's enum.
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <strings.h>
#include <vector>

#include "base/console.h"
#include "platform/files.h"
#include "platform/opencv/camera_picture.h"

// The capture settings, set in this order once the camera is open: width,
// height, pictures per second, brightness, contrast, hue, saturation (OpenCV
// property numbers).  A camera that cannot take one keeps its own.
static const int camera_settings[7][2] = {
    {3, 160}, {4, 120}, {5, 15}, {10, -10}, {11, 20}, {13, 6}, {12, 80},
};

// Owned by the main thread (open and close only).
static cv::VideoCapture *capture = nullptr;

// The grabber thread's pictures: as read, and fitted.
static cv::Mat read_picture, fitted_picture;

// The reader fitted_reader_over was handed, which the grabber thread calls
// through read_with_reader.
static picture_reader chosen_reader = nullptr;

bool fit_camera_picture(const cv::Mat &picture, cv::Mat &fitted)
{
    if (picture.empty() || picture.dims != 2 || picture.depth() != CV_8U)
        return false;
    cv::Mat three;
    switch (picture.channels()) {
    case 1: cv::cvtColor(picture, three, cv::COLOR_GRAY2BGR); break;
    case 3: three = picture; break;
    case 4: cv::cvtColor(picture, three, cv::COLOR_BGRA2BGR); break;
    default: return false;
    }
    // Area averaging scales down the way a camera's own 160x120 mode does:
    // a pixel is the mean of the light that falls on it.
    if (three.cols != CAMERA_W || three.rows != CAMERA_H)
        cv::resize(three, fitted, cv::Size(CAMERA_W, CAMERA_H), 0, 0, cv::INTER_AREA);
    else
        three.copyTo(fitted);
    return fitted.isContinuous() && fitted.type() == CV_8UC3 && fitted.cols == CAMERA_W && fitted.rows == CAMERA_H;
}

static const unsigned char *read_fitted(picture_reader read)
{
    if (read(read_picture) && fit_camera_picture(read_picture, fitted_picture))
        return fitted_picture.data;
    return nullptr;
}

static bool read_capture(cv::Mat &picture) { return capture->read(picture); }

static const unsigned char *read_capture_fitted() { return read_fitted(read_capture); }

static const unsigned char *read_with_reader() { return read_fitted(chosen_reader); }

fitted_reader fitted_reader_over(picture_reader read)
{
    chosen_reader = read;
    return read_with_reader;
}

// OpenCV says on standard error every step of a failed camera search; we say
// it once, in our own words.  Whoever sets OPENCV_LOG_LEVEL still gets theirs.
static void quiet_opencv()
{
    if (!std::getenv("OPENCV_LOG_LEVEL"))
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
}

// A file source is read only by OpenCV's own picture-sequence and MJPEG
// readers: nothing that could start a pipeline or reach the network.
static int file_reader_for(const char *source)
{
    size_t length = std::strlen(source);
    if (length >= 4 && strcasecmp(source + length - 4, ".avi") == 0)
        return cv::CAP_OPENCV_MJPEG;
    return cv::CAP_IMAGES;
}

// OpenCV waits on whatever it opens, and a FIFO among the source's files
// would hold the game at start-up: every file the source names (for a
// numbered sequence, every file in its folder its pattern can match) that
// exists must be a regular file.  false with the reason otherwise.
static bool source_files_plain(const std::string &source, std::string *why)
{
    std::vector<std::string> names;
    size_t percent = source.find('%');
    if (percent == std::string::npos) {
        names.push_back(source);
    } else {
        size_t slash = source.rfind('/', percent);
        std::string folder = slash == std::string::npos ? "." : source.substr(0, slash + 1);
        std::string prefix = source.substr(slash == std::string::npos ? 0 : slash + 1,
                                           percent - (slash == std::string::npos ? 0 : slash + 1));
        size_t conversion = source.find_first_not_of("0123456789", percent + 1);
        std::string suffix = conversion == std::string::npos ? "" : source.substr(conversion + 1);
        if (DIR *dir = opendir(folder.c_str())) {
            while (struct dirent *entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                    names.push_back((slash == std::string::npos ? "" : folder) + name);
            }
            closedir(dir);
        }
    }
    for (const std::string &name : names) {
        struct stat st;
        if (stat(name.c_str(), &st) == 0 && !is_plain_file(name.c_str(), why)) {
            *why = name + " " + *why;
            return false;
        }
    }
    return true;
}

capture_opening open_capture(int index, const char *source, const std::string &name, fitted_reader *read)
{
    quiet_opencv();
    int from_file = source && *source;

    std::string why;
    if (from_file && !source_files_plain(source, &why)) {
        std::fprintf(stderr, "the camera pictures cannot be read: %s; the game goes on without the candle\n",
                     printable(why).c_str());
        return CAPTURE_REFUSED;
    }
    try {
        capture = new cv::VideoCapture();
        if (from_file)
            capture->open(source, file_reader_for(source));
        else
            capture->open(index);
        if (capture->isOpened()) {
            for (const int *setting : camera_settings)
                capture->set(setting[0], setting[1]);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), printable(error.what()).c_str());
    }

    if (!capture || !capture->isOpened()) {
        delete capture;
        capture = nullptr;
        return CAPTURE_NONE;
    }
    *read = read_capture_fitted;
    return CAPTURE_OPEN;
}

void close_capture()
{
    if (capture) {
        capture->release();
        delete capture;
        capture = nullptr;
    }
}

// OpenCV's capture needs nothing of the thread that reads it.
void capture_thread_begins() {}
void capture_thread_ends() {}
