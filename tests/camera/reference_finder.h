// The candle search written plainly, pixel by pixel, with getpixel and
// putpixel: what find_candle_in must do bit for bit.  For the tests and the
// benchmark.
#ifndef GLOWMITES_TESTS_CAMERA_REFERENCE_FINDER_H
#define GLOWMITES_TESTS_CAMERA_REFERENCE_FINDER_H

#include <cstddef>

// Sets candlesize, fmx, fmy and previews into active_page as find_candle_in.
void reference_find_candle_in(const unsigned char *data, size_t bytes);

#endif
