// Numbered BMP pictures read as a camera without OpenCV: the series' names
// and numbers, each picture read by the game's checked BMP reading
// (base/bmp_file.h) and fitted.
#include "camera/picture_series.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/bmp_file.h"
#include "base/console.h"
#include "platform/area_fit.h"
#include "platform/whole_file.h"

namespace {

// Larger pictures are refused: no camera picture comes near it, and a
// header cannot make the reader allocate an absurd picture.
enum { LARGEST_SIDE = 8192 };

// No series counts beyond this (OpenCV's own limit).
const long long LARGEST_NUMBER = 1000000000;

// The picture at path, fitted, into out; false with *why naming the file,
// or with *missing true when there is no such file.
bool read_fitted(const std::string &path, unsigned char *out, std::string *why, bool *missing)
{
    std::vector<unsigned char> file, pixels;
    std::string reason;
    // The largest picture read, 8192x8192 at 32 bits, with room for its headers.
    int failed = read_whole_file(path.c_str(), (size_t)LARGEST_SIDE * LARGEST_SIDE * 4 + 4096, &file, &reason);
    *missing = failed == ENOENT;
    char refusal[200];
    int w = 0, h = 0;
    if (failed == EFBIG) {
        reason = "is far too large for a picture";
    } else if (!failed && !decode_bmp_bgr(file, LARGEST_SIDE, LARGEST_SIDE, &pixels, &w, &h, refusal, sizeof refusal)) {
        reason = refusal;
        failed = EINVAL;
    }
    if (failed) {
        *why = path + ": " + reason;
        return false;
    }
    return fit_picture_by_area(pixels.data(), (std::ptrdiff_t)w * 3, w, h, 3, out);
}

// Understands a name with a printf number: prefix, the conversion, suffix.
bool split_pattern(const std::string &source, size_t percent, picture_series *series, std::string *why)
{
    size_t at = percent + 1;
    series->zeros = at < source.size() && source[at] == '0';
    if (series->zeros)
        at++;
    series->digits = 0;
    if (at < source.size() && source[at] >= '1' && source[at] <= '9')
        series->digits = source[at++] - '0';
    if (at >= source.size() || (source[at] != 'd' && source[at] != 'u') ||
        source.find('%', at + 1) != std::string::npos) {
        *why = source + " is no numbered series: its number must be written %d, %u, %03d or the like, once";
        return false;
    }
    series->prefix = source.substr(0, percent);
    series->suffix = source.substr(at + 1);
    series->next = 0;
    return true;
}

// Understands the name of a series' first picture: its number is the
// first run of digits in the file's name (not in its folders' names).
bool split_first_name(const std::string &source, picture_series *series, std::string *why)
{
    size_t slash = source.find_last_of("/\\");
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t at = start;
    while (at < source.size() && !std::isdigit((unsigned char)source[at]))
        at++;
    size_t end = at;
    long long number = 0;
    while (end < source.size() && std::isdigit((unsigned char)source[end])) {
        number = number * 10 + (source[end] - '0');
        if (number >= LARGEST_NUMBER || end - at >= 9) {
            *why = source + " is no numbered series: its number is too long";
            return false;
        }
        end++;
    }
    if (end == at) {
        *why = source + " is no numbered series: its file name has no number";
        return false;
    }
    series->prefix = source.substr(0, at);
    series->suffix = source.substr(end);
    series->digits = (int)(end - at);
    series->zeros = true;
    series->next = (int)number;
    return true;
}

}  // namespace

std::string series_picture_name(const picture_series &series, int n)
{
    char number[32];
    std::snprintf(number, sizeof number, series.zeros ? "%0*d" : "%*d", series.digits, n);
    return series.prefix + number + series.suffix;
}

bool open_picture_series(const std::string &source, picture_series *series, std::string *why)
{
    size_t percent = source.find('%');
    if (!(percent != std::string::npos ? split_pattern(source, percent, series, why)
                                       : split_first_name(source, series, why)))
        return false;
    series->first_waiting = false;
    bool missing = false;
    bool read = read_fitted(series_picture_name(*series, series->next), series->first, why, &missing);
    // A series numbered from 0 may start at 1 instead.
    if (!read && missing && series->next == 0) {
        series->next = 1;
        read = read_fitted(series_picture_name(*series, series->next), series->first, why, &missing);
    }
    if (!read) {
        if (missing)
            *why = "there is no picture " + series_picture_name(*series, series->next);
        return false;
    }
    series->next++;
    series->first_waiting = true;
    return true;
}

bool read_series_picture(picture_series *series, unsigned char *out, std::string *why)
{
    why->clear();
    if (series->first_waiting) {
        std::memcpy(out, series->first, CAMERA_BYTES);
        series->first_waiting = false;
        return true;
    }
    if (series->next >= LARGEST_NUMBER)
        return false;
    bool missing = false;
    if (!read_fitted(series_picture_name(*series, series->next), out, why, &missing)) {
        if (missing)
            why->clear();
        return false;
    }
    series->next++;
    return true;
}

// The series being read as the camera, and its fitted picture (the grabber
// thread's, once it runs).
static picture_series series;
static unsigned char fitted[CAMERA_BYTES];

static const unsigned char *read_series()
{
    std::string why;
    if (read_series_picture(&series, fitted, &why))
        return fitted;
    if (!why.empty())
        std::fprintf(stderr, "the camera pictures end: %s\n", printable(why).c_str());
    return nullptr;
}

capture_opening open_series_capture(const char *source, fitted_reader *read)
{
    std::string why;
    if (!open_picture_series(source, &series, &why)) {
        std::fprintf(stderr, "%s: %s\n", printable(source).c_str(), printable(why).c_str());
        return CAPTURE_NONE;
    }
    *read = read_series;
    return CAPTURE_OPEN;
}
