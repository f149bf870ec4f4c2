// Headless Allegro for unit tests, and a writer of small fixture pictures.
#include "support/headless.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

// Sets up Allegro without a system driver and uses it to save small 24-bit pictures. The setup
// runs once however often it is asked for, and write_test_bmp asks for it itself, so callers need
// no order.
void start_headless_allegro()
{
    static bool started = false;
    if (started)
        return;
    install_allegro(SYSTEM_NONE, &errno, std::atexit);
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    started = true;
}

int write_test_bmp(const char *name, int w, int h, const pixel_fn &fn)
{
    start_headless_allegro();
    BITMAP *bmp = create_bitmap_ex(24, w, h);
    if (!bmp)
        return -1;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            // Channels that fn leaves alone come out as 0.
            int r = 0, g = 0, b = 0;
            fn(x, y, &r, &g, &b);
            putpixel(bmp, x, y, makecol_depth(24, r, g, b));
        }
    int result = save_bmp(name, bmp, nullptr);
    destroy_bitmap(bmp);
    return result;
}
