// Numbered BMP pictures read as a camera without OpenCV: the series' names
// and numbers, a checked BMP reader, and the fitting of every picture.
#include "camera/picture_series.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/area_fit.h"
#include "platform/files.h"

namespace {

// Larger pictures are refused: no camera picture comes near it, and a
// header cannot make the reader allocate an absurd picture.
enum { LARGEST_SIDE = 8192 };

// No series counts beyond this (OpenCV's own limit).
const long long LARGEST_NUMBER = 1000000000;

unsigned read16(const unsigned char *p) { return p[0] | (unsigned)p[1] << 8; }
uint32_t read32(const unsigned char *p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The whole file, or false with *why.
bool read_file(const char *path, std::vector<unsigned char> *bytes, std::string *why, bool *missing)
{
    errno = 0;
    std::FILE *f = open_plain_file(path, why);
    *missing = !f && errno == ENOENT;
    if (!f)
        return false;
    bytes->clear();
    unsigned char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
        // The largest picture read, 8192x8192 at 32 bits, with room for its headers.
        if (bytes->size() > (size_t)LARGEST_SIDE * LARGEST_SIDE * 4 + 4096) {
            std::fclose(f);
            *why = "is far too large for a picture";
            return false;
        }
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        *why = "cannot be read to its end";
    return !failed;
}

bool refuse(std::string *why, const char *reason)
{
    *why = reason;
    return false;
}

// The pixels of a BMP file's bytes; false with *why.
bool decode_bmp(const std::vector<unsigned char> &file, std::vector<unsigned char> *pixels, int *width, int *height,
                std::string *why)
{
    const size_t size = file.size();
    const unsigned char *b = file.data();
    if (size < 14 + 40 || b[0] != 'B' || b[1] != 'M')
        return refuse(why, "is no BMP picture");
    const uint32_t pixels_at = read32(b + 10), header = read32(b + 14);
    if (header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
        return refuse(why, "has a BMP header of a kind not read here");
    const int32_t w = (int32_t)read32(b + 18), h = (int32_t)read32(b + 22);
    const unsigned planes = read16(b + 26), bits = read16(b + 28);
    const uint32_t compression = read32(b + 30), colours = read32(b + 46);
    if (w <= 0 || h == 0 || h == INT32_MIN || w > LARGEST_SIDE || h > LARGEST_SIDE || -h > LARGEST_SIDE)
        return refuse(why, "has a picture size not read here");
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return refuse(why, "has a pixel size not read here");
    if (compression == 3 && bits == 32) {
        // The colour masks follow a 40-byte header, or are inside a longer one.
        if (size < 14 + 40 + 12)
            return refuse(why, "is cut short");
        if (read32(b + 54) != 0xff0000 || read32(b + 58) != 0xff00 || read32(b + 62) != 0xff)
            return refuse(why, "has colour masks not read here");
    } else if (compression != 0) {
        return refuse(why, "is compressed, which is not read here");
    }

    const bool bottom_up = h > 0;
    const int rows = bottom_up ? h : -h;
    const size_t row_bytes = ((size_t)w * bits + 31) / 32 * 4;
    if (pixels_at > size || (size - pixels_at) / row_bytes < (size_t)rows)
        return refuse(why, "is cut short");

    // A paletted picture's colours; a pixel naming a colour the palette
    // lacks is black.
    unsigned char palette[256][3] = {};
    if (bits <= 8) {
        const size_t entries = colours == 0 ? (size_t)1 << bits : colours;
        if (entries > ((size_t)1 << bits))
            return refuse(why, "has a palette larger than its pixels can use");
        const size_t at = 14 + (size_t)header;
        if (at + entries * 4 > pixels_at)
            return refuse(why, "is cut short");
        for (size_t i = 0; i < entries; i++)
            std::memcpy(palette[i], b + at + i * 4, 3);
    }

    pixels->assign((size_t)w * rows * 3, 0);
    for (int r = 0; r < rows; r++) {
        const unsigned char *row = b + pixels_at + (size_t)(bottom_up ? rows - 1 - r : r) * row_bytes;
        unsigned char *to = pixels->data() + (size_t)r * w * 3;
        for (int x = 0; x < w; x++, to += 3) {
            if (bits >= 24) {
                std::memcpy(to, row + (size_t)x * (bits / 8), 3);
            } else {
                const size_t bit = (size_t)x * bits;
                const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                std::memcpy(to, palette[index], 3);
            }
        }
    }
    *width = w;
    *height = rows;
    return true;
}

// The picture at path, fitted, into out; false with *why naming the file,
// or with *missing true when there is no such file.
bool read_fitted(const std::string &path, unsigned char *out, std::string *why, bool *missing)
{
    std::vector<unsigned char> file, pixels;
    int w = 0, h = 0;
    std::string reason;
    if (!read_file(path.c_str(), &file, &reason, missing) || !decode_bmp(file, &pixels, &w, &h, &reason)) {
        *why = path + " " + reason;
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
        std::fprintf(stderr, "the camera pictures end: %s\n", why.c_str());
    return nullptr;
}

capture_opening open_series_capture(const char *source, fitted_reader *read)
{
    std::string why;
    if (!open_picture_series(source, &series, &why)) {
        std::fprintf(stderr, "%s: %s\n", source, why.c_str());
        return CAPTURE_NONE;
    }
    *read = read_series;
    return CAPTURE_OPEN;
}
