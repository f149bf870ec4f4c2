// Reading a pixel's colour for a comparison: as red, green and blue through
// Allegro's getr/getg/getb, so that a test reads the same colour whatever the
// driver's channel order (headless, red is the low byte; under X11, bit 16).
#ifndef GLOWMITES_TESTS_SUPPORT_PIXELS_H
#define GLOWMITES_TESTS_SUPPORT_PIXELS_H

#include <ostream>

struct BITMAP;

// A colour, 0..255 a channel.  rgb(r, g, b) reads well inside EXPECT_EQ,
// where braces would split the macro's arguments.
struct rgb {
    int r, g, b;
    rgb() : r(0), g(0), b(0) {}
    rgb(int red, int green, int blue) : r(red), g(green), b(blue) {}
    bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const rgb &o) const { return !(*this == o); }
};

// "(r, g, b)" in a failed assertion.
std::ostream &operator<<(std::ostream &out, const rgb &c);

// The colour of pixel (x, y) of bmp.
rgb rgb_at(BITMAP *bmp, int x, int y);
// The colour of pixel (x, y) of the frame (active_page).
rgb frame_rgb(int x, int y);

#endif
