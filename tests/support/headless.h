// Allegro without a system driver, for unit tests: memory bitmaps in 32-bit
// colour, pictures loaded and converted as in the game, no screen, no timer.
#ifndef GLOWMITES_TESTS_HEADLESS_H
#define GLOWMITES_TESTS_HEADLESS_H

#include <functional>

struct BITMAP;

// Starts Allegro headless once per process (later calls do nothing).
void start_headless_allegro();

// A memory bitmap filled by fn(x, y, &r, &g, &b), saved as a 24-bit BMP.
// Returns 0 on success.
typedef std::function<void(int x, int y, int *r, int *g, int *b)> pixel_fn;
int write_test_bmp(const char *name, int w, int h, const pixel_fn &fn);

#endif
