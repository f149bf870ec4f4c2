// Allegro without a system driver, for unit tests: memory bitmaps in 32-bit
// colour, pictures loaded and converted as in the game, no screen, no timer.
#ifndef GLOWMITES_TESTS_HEADLESS_H
#define GLOWMITES_TESTS_HEADLESS_H

struct BITMAP;

// Starts Allegro headless once per process (later calls do nothing).
void start_headless_allegro();

// A memory bitmap filled by fn(x, y, &r, &g, &b), saved as a 24-bit BMP.
// Returns 0 on success.
typedef void (*pixel_fn)(int x, int y, int *r, int *g, int *b);
int write_test_bmp(const char *name, int w, int h, pixel_fn fn);

#endif
