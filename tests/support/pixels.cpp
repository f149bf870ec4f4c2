// Pixels read as (r, g, b) for the tests' comparisons.
#include "support/pixels.h"

#include <allegro.h>

#include "state/state.h"

std::ostream &operator<<(std::ostream &out, const rgb &c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

rgb rgb_at(BITMAP *bmp, int x, int y)
{
    int c = getpixel(bmp, x, y);
    return rgb(getr(c), getg(c), getb(c));
}

rgb frame_rgb(int x, int y)
{
    return rgb_at(active_page, x, y);
}
