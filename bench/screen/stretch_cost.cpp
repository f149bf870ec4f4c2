// What the main loop's stretch costs per pass on a screen of W x H, the
// picture at the full screen's scale, centred:
//   stretch_cost memory W H   a memory bitmap of W x H (no display needed)
//   stretch_cost display W H  the real full screen at W x H (an X display),
//                             the stretch alone, then with vsync()
// Prints the milliseconds per pass; it asserts nothing.
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/screen_fit.h"

static double ms_per_pass(BITMAP *frame, BITMAP *to, const screen_layout &l, int passes, bool with_vsync)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; i++) {
        putpixel(frame, i % 160, i % 120, makecol(i & 255, 128, 64));  // a frame that changes
        stretch_blit(frame, to, 0, 0, 160, 120, l.offset_x, l.offset_y, 160 * l.scale, 120 * l.scale);
        if (with_vsync)
            vsync();
    }
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count() / passes;
}

int main(int argc, char **argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "memory") != 0 && std::strcmp(argv[1], "display") != 0)) {
        std::fprintf(stderr, "usage: stretch_cost memory|display WIDTH HEIGHT\n");
        return 2;
    }
    const bool display = std::strcmp(argv[1], "display") == 0;
    const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    if (display ? allegro_init() != 0 : install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fprintf(stderr, "cannot start Allegro\n");
        return 1;
    }
    set_color_depth(32);
    BITMAP *to = nullptr;
    if (display) {
        install_timer();
        if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, w, h, 0, 0) != 0) {
            std::fprintf(stderr, "no %ix%i full screen: %s\n", w, h, allegro_error);
            return 1;
        }
        to = screen;
    } else {
        to = create_bitmap(w, h);
    }
    BITMAP *frame = create_bitmap(160, 120);
    clear_to_color(frame, makecol(40, 80, 120));
    const screen_layout layout = fullscreen_layout(SCREEN_W > 0 && display ? SCREEN_W : w, display ? SCREEN_H : h);
    ms_per_pass(frame, to, layout, 20, false);  // warm up
    std::printf("%s %ix%i scale %i: stretch %.3f ms per pass", argv[1], w, h, layout.scale,
                ms_per_pass(frame, to, layout, display ? 300 : 1000, false));
    if (display)
        std::printf(", stretch and vsync %.3f ms per pass", ms_per_pass(frame, to, layout, 120, true));
    std::printf("\n");
    destroy_bitmap(frame);
    if (!display)
        destroy_bitmap(to);
    return 0;
}
