// Fitting a picture to the finder's 160x120 by averaging the light that falls
// on each of its pixels, in plain C++: for systems whose capture does not
// come with OpenCV.  On the sizes cameras deliver (whole multiples of
// 160x120) it gives the very bytes OpenCV's area resize gives.
#ifndef GLOWMITES_PLATFORM_AREA_FIT_H
#define GLOWMITES_PLATFORM_AREA_FIT_H

#include <cstddef>

// Fits a picture of width x height pixels, each pixel_bytes bytes (3 or 4,
// blue, green, red first, a fourth ignored), whose row r starts at
// top_row + r * stride (a negative stride for rows stored bottom-up), into
// out: CAMERA_BYTES bytes, 160x120 pixels of blue, green, red, rows back to
// back.  Whole multiples of 160x120 are averaged over their blocks and
// rounded as OpenCV's area resize does; any other size (larger or smaller)
// is averaged over the exact fractions of source pixels each pixel covers,
// rounded half up.  false (out untouched) for an empty picture or another
// pixel size.
bool fit_picture_by_area(const unsigned char *top_row, std::ptrdiff_t stride, int width, int height, int pixel_bytes,
                         unsigned char *out);

#endif
