// Capture through OpenCV (Linux): camera number N is OpenCV's camera N and an
// MJPEG .avi film is read by OpenCV's own MJPEG reader, every picture fitted
// to 160x120x3 with cv::resize.  A numbered series of pictures is the game's
// own (camera/picture_series.h); OpenCV decodes those of them that are no
// BMP.  What OpenCV says by itself (its log lines, its exceptions' text, its
// decoders' complaints) reaches standard error only when
// CAMERA_DEBUG_VARIABLE is set: the game says what went wrong in its words.
#include "platform/capture.h"

// OpenCV before Allegro: Allegro's CPU_* macros would break OpenCV's enum.
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <strings.h>
#include <vector>

#include "base/console.h"
#include "platform/files.h"
#include "platform/library_messages.h"
#include "platform/opencv/camera_picture.h"

// The capture settings, set in this order once the camera is open: width,
// height, pictures per second, brightness, contrast, hue, saturation (OpenCV
// property numbers).  A camera that cannot take one keeps its own.
static const int camera_settings[7][2] = {
    {3, CAMERA_W},
    {4, CAMERA_H},
    {5, CAMERA_RATE},
    {10, CAMERA_SETTING_VALUES[CAMERA_BRIGHTNESS]},
    {11, CAMERA_SETTING_VALUES[CAMERA_CONTRAST]},
    {13, CAMERA_SETTING_VALUES[CAMERA_HUE]},
    {12, CAMERA_SETTING_VALUES[CAMERA_SATURATION]},
};

// Owned by the main thread (open and close only).
static cv::VideoCapture *capture = nullptr;

// The grabber thread's pictures: as read, and fitted.  Never destroyed: a
// grabber left behind in a read may still come back to them while the
// process ends.
static cv::Mat &read_picture = *new cv::Mat, &fitted_picture = *new cv::Mat;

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

// Whether someone debugging the camera wants OpenCV's own words.
static bool camera_debug()
{
    const char *debug = std::getenv(CAMERA_DEBUG_VARIABLE);
    return debug && *debug;
}

// OpenCV says on standard error every step of a failed camera search, and
// why a film cannot be read; we say it once, in our own words.  Whoever
// sets OPENCV_LOG_LEVEL still gets theirs.
static void quiet_opencv()
{
    if (!camera_debug() && !std::getenv("OPENCV_LOG_LEVEL"))
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}

// A source read by OpenCV itself: an MJPEG .avi film (its MJPEG reader
// only: nothing that could start a pipeline or reach the network).
static bool is_film(const char *source)
{
    size_t length = std::strlen(source);
    return length >= 4 && strcasecmp(source + length - 4, ".avi") == 0;
}

// Opens camera number index, or the film source, into capture; the text of
// an exception OpenCV throws is said only when debugging.
static void open_with_opencv(int index, const char *source, const std::string &name)
{
    try {
        capture = new cv::VideoCapture();
        if (source)
            capture->open(source, cv::CAP_OPENCV_MJPEG);
        else
            capture->open(index);
        if (capture->isOpened()) {
            for (const int *setting : camera_settings)
                capture->set(setting[0], setting[1]);
        }
    } catch (const std::exception &error) {
        if (camera_debug())
            std::fprintf(stderr, "%s: %s\n", printable(name).c_str(), printable(error.what()).c_str());
    }
}

capture_opening open_capture(int index, const char *source, const std::string &name, fitted_reader *read)
{
    quiet_opencv();
    const bool film = source && *source;
    if (film && !is_film(source))
        return CAPTURE_SERIES;
    // OpenCV would wait on a FIFO; a missing film is said as missing.
    std::string why;
    if (film && !is_plain_file(source, &why)) {
        std::fprintf(stderr, "%s: %s\n", printable(source).c_str(), why.c_str());
        return CAPTURE_NONE;
    }
    open_with_opencv(index, film ? source : nullptr, name);
    if (!capture || !capture->isOpened()) {
        if (film)
            std::fprintf(stderr, "%s: no pictures can be read from it (an MJPEG .avi film cut short or damaged?)\n",
                         printable(source).c_str());
        delete capture;
        capture = nullptr;
        return CAPTURE_NONE;
    }
    *read = read_capture_fitted;
    return CAPTURE_OPEN;
}

bool capture_reads_other_pictures() { return true; }

static unsigned get_be32(const unsigned char *p)
{
    return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | p[3];
}

// The size a PNG or JPEG file says its picture has, from its headers:
// false when it says none (another kind, or headers cut short).
static bool stated_size(const std::vector<unsigned char> &f, unsigned long *w, unsigned long *h)
{
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (f.size() >= 24 && std::memcmp(f.data(), png, 8) == 0 && std::memcmp(f.data() + 12, "IHDR", 4) == 0) {
        *w = get_be32(&f[16]);
        *h = get_be32(&f[20]);
        return true;
    }
    if (f.size() < 4 || f[0] != 0xff || f[1] != 0xd8)
        return false;
    // JPEG: the markers' segments up to the first frame header (SOF0..SOF15
    // but DHT, JPG and DAC), which holds the height and the width.
    for (size_t at = 2; at + 9 <= f.size();) {
        if (f[at] != 0xff)
            return false;
        const unsigned marker = f[at + 1];
        if (marker == 0xff || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            at += marker == 0xff ? 1 : 2;
            continue;
        }
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            *h = (unsigned long)f[at + 5] << 8 | f[at + 6];
            *w = (unsigned long)f[at + 7] << 8 | f[at + 8];
            return true;
        }
        at += 2 + ((size_t)f[at + 2] << 8 | f[at + 3]);
    }
    return false;
}

bool decode_other_picture(const std::vector<unsigned char> &file, int largest_side, std::vector<unsigned char> *bgr,
                          int *w, int *h, std::string *why)
{
    why->clear();
    unsigned long said_w = 0, said_h = 0;
    if (stated_size(file, &said_w, &said_h) &&
        (said_w > (unsigned long)largest_side || said_h > (unsigned long)largest_side)) {
        *why = "the picture is " + std::to_string(said_w) + "x" + std::to_string(said_h) + ", larger than " +
               std::to_string(largest_side) + "x" + std::to_string(largest_side);
        return false;
    }
    cv::Mat picture;
    // OpenCV's decoders write their complaints to std::cerr, which the game
    // itself never uses.
    std::streambuf *said = camera_debug() ? nullptr : std::cerr.rdbuf(nullptr);
    try {
        picture = cv::imdecode(cv::Mat(1, (int)file.size(), CV_8U, const_cast<unsigned char *>(file.data())),
                               cv::IMREAD_COLOR);
    } catch (const std::exception &) {
        picture.release();
    }
    if (said)
        std::cerr.rdbuf(said);
    if (picture.empty() || picture.type() != CV_8UC3 || picture.cols > largest_side || picture.rows > largest_side)
        return false;
    *w = picture.cols;
    *h = picture.rows;
    bgr->resize((size_t)picture.cols * picture.rows * 3);
    for (int y = 0; y < picture.rows; y++)
        std::memcpy(bgr->data() + (size_t)y * picture.cols * 3, picture.ptr(y), (size_t)picture.cols * 3);
    return true;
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
