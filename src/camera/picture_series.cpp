// Numbered pictures read as a camera, on every system: the series' names
// and numbers, each picture opened only when it is a regular file, a BMP
// read by the game's checked BMP reading (base/bmp_file.h), another kind by
// the system's own readers where it has them (capture.h), and fitted.
#include "camera/picture_series.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bmp_file.h"
#include "base/console.h"
#include "platform/area_fit.h"
#include "platform/files.h"

namespace {

// No series counts beyond this (OpenCV's own limit).
const long long LARGEST_NUMBER = 1000000000;

// The most bytes a picture file may hold: the largest picture, at 32 bits,
// with room for its headers.
const long long LARGEST_FILE = (long long)CAMERA_PICTURE_LARGEST_SIDE * CAMERA_PICTURE_LARGEST_SIDE * 4 + 4096;

// Whether the file that starts with these bytes is to be read as a BMP: it
// says so, or the system reads no other pictures (the BMP check then says
// what it is not).
bool read_as_bmp(const unsigned char *head, size_t got)
{
    return (got >= 2 && head[0] == 'B' && head[1] == 'M') || !capture_reads_other_pictures();
}

// The picture file at path, whole, into *file: 0, or the errno with the
// reason in *why.  Opened only when it is a regular file (never waiting on a
// FIFO); a BMP whose headers are refused (a picture larger than the largest
// camera picture among them) and a file larger than any picture can be are
// refused before their pixels are read.
int read_picture_file(const std::string &path, std::vector<unsigned char> *file, std::string *why)
{
    errno = 0;
    std::FILE *f = open_plain_file(path.c_str(), why);
    if (!f)
        return errno ? errno : EINVAL;
    unsigned char head[BMP_HEAD_BYTES];
    const size_t got = std::fread(head, 1, sizeof head, f);
    long long size = -1;
    if (!std::ferror(f) && std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    int failed = 0;
    char refusal[200];
    bmp_layout layout;
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        failed = EIO;
        *why = "cannot be read";
    } else if (read_as_bmp(head, got) &&
               !read_bmp_headers(head, got, size, CAMERA_PICTURE_LARGEST_SIDE, CAMERA_PICTURE_LARGEST_SIDE, &layout,
                                 refusal, (int)sizeof refusal)) {
        failed = EINVAL;
        *why = refusal;
    } else if (size > LARGEST_FILE) {
        failed = EFBIG;
        *why = "is far too large for a picture";
    } else {
        file->resize((size_t)size);
        if (std::fread(file->data(), 1, file->size(), f) != file->size()) {
            failed = EIO;
            *why = "cannot be read (the file changed while it was read?)";
        }
    }
    std::fclose(f);
    return failed;
}

// A checked BMP file fitted.  Pixels stored as blue, green, red (and a byte
// that is ignored) are fitted where they lie; others are spelt out first.
bool fit_bmp(const std::vector<unsigned char> &file, unsigned char *out, std::string *why)
{
    bmp_layout l;
    char refusal[200];
    if (!read_bmp_headers(file.data(), file.size(), (long long)file.size(), CAMERA_PICTURE_LARGEST_SIDE,
                          CAMERA_PICTURE_LARGEST_SIDE, &l, refusal, (int)sizeof refusal)) {
        *why = refusal;
        return false;
    }
    const unsigned char *rows = file.data() + l.data_at;
    if (!l.masked && (l.bits == 24 || l.bits == 32)) {
        const std::ptrdiff_t stride = (std::ptrdiff_t)l.row_bytes;
        const unsigned char *top = l.top_down ? rows : rows + (l.h - 1) * stride;
        return fit_picture_by_area(top, l.top_down ? stride : -stride, (int)l.w, (int)l.h, l.bits / 8, out);
    }
    std::vector<unsigned char> pixels;
    bmp_pixels_bgr(l, file.data() + l.palette_at, rows, &pixels);
    return fit_picture_by_area(pixels.data(), (std::ptrdiff_t)l.w * 3, (int)l.w, (int)l.h, 3, out);
}

// The picture at path, fitted, into out; false with *why naming the file,
// or with *missing true when there is no such file.
bool read_fitted(const std::string &path, unsigned char *out, std::string *why, bool *missing)
{
    std::vector<unsigned char> file, pixels;
    std::string reason;
    const int failed = read_picture_file(path, &file, &reason);
    *missing = failed == ENOENT;
    bool fitted = false;
    int w = 0, h = 0;
    if (failed) {
        // said below
    } else if (read_as_bmp(file.data(), file.size())) {
        fitted = fit_bmp(file, out, &reason);
    } else if (decode_other_picture(file, CAMERA_PICTURE_LARGEST_SIDE, &pixels, &w, &h, &reason)) {
        fitted = fit_picture_by_area(pixels.data(), (std::ptrdiff_t)w * 3, w, h, 3, out);
    } else if (reason.empty()) {
        fit_bmp(file, out, &reason);  // neither: the BMP check says what it is not
    }
    if (!fitted) {
        *why = path + ": " + (reason.empty() ? "cannot be read" : reason);
        return false;
    }
    return true;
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

// The first picture of the series' folder numbered after the next one
// ("" when none): a series that ends at a gap says which.  A number in a
// folder's name is not looked for.
static std::string later_picture(const picture_series &series)
{
    const size_t start = file_name_start(series.prefix);
    const std::string folder = series.prefix.substr(0, start), prefix = series.prefix.substr(start);
    std::vector<std::string> names;
    if (series.suffix.find_first_of("/\\") != std::string::npos || !folder_names(folder.empty() ? "." : folder, &names))
        return "";
    long long first = LARGEST_NUMBER;
    for (const std::string &name : names) {
        if (name.size() <= prefix.size() + series.suffix.size() || !same_name(name.substr(0, prefix.size()), prefix) ||
            !same_name(name.substr(name.size() - series.suffix.size()), series.suffix))
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - series.suffix.size());
        const size_t lead = digits.find_first_not_of(' ');
        if (lead == std::string::npos || digits.size() - lead > 9 ||
            digits.find_first_not_of("0123456789", lead) != std::string::npos)
            continue;
        const long long number = std::atoll(digits.c_str() + lead);
        if (number > series.next && number < first &&
            same_name(series_picture_name(series, (int)number), folder + name))
            first = number;
    }
    return first < LARGEST_NUMBER ? series_picture_name(series, (int)first) : "";
}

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
                                       : split_first_name(source, series, why))) {
        // A name that is missing is that first, whatever its form.
        unsigned mode = 0;
        long long size = 0;
        if (percent == std::string::npos && file_facts(source.c_str(), &mode, &size) == ENOENT)
            *why = "there is no picture " + source;
        return false;
    }
    series->first_waiting = false;
    bool missing = false;
    bool read = read_fitted(series_picture_name(*series, series->next), series->first, why, &missing);
    // A series numbered from 0 may start at 1 instead.
    const bool from_zero = !read && missing && series->next == 0;
    if (from_zero) {
        series->next = 1;
        read = read_fitted(series_picture_name(*series, series->next), series->first, why, &missing);
    }
    if (!read) {
        if (missing)
            *why = "there is no picture " + (from_zero ? series_picture_name(*series, 0) + " nor " : std::string()) +
                   series_picture_name(*series, series->next);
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
        if (missing) {
            why->clear();
            const std::string later = later_picture(*series);
            if (!later.empty())
                *why = series_picture_name(*series, series->next) + " is missing, though " + later + " comes later";
        }
        return false;
    }
    series->next++;
    return true;
}

// The series being read as the camera, and its fitted picture (the grabber
// thread's, once it runs).  Never destroyed: a grabber left behind in a
// read may still come back to them while the process ends.
static picture_series &series = *new picture_series;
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
