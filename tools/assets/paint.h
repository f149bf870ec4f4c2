// The generator's drawing kit: our own seeded random numbers and noise, RGB
// pictures and 24-bit BMP writing, and the lit-picture canvas (colour plus
// height) from which every level picture and sprite strip is painted.
//
// Everything here is deterministic: no clock, no libc rand(); the same seed
// gives the same bytes on every run.
#ifndef GLOWMITES_TOOLS_PAINT_H
#define GLOWMITES_TOOLS_PAINT_H

#include <cstdint>
#include <string>
#include <vector>

// splitmix64: small, fast and good enough for pictures and sound.
struct rng {
    uint64_t state;
    explicit rng(uint64_t seed) : state(seed) {}
    uint64_t next();
    double uniform();                       // 0 .. 1 (1 excluded)
    double range(double lo, double hi);     // lo .. hi
    int below(int n);                       // 0 .. n - 1
    bool chance(double p);
};

// Hash of integer lattice points: the same (x, y, seed) always gives the same
// value in 0 .. 1.
double hash01(int x, int y, uint32_t seed);
// Smooth value noise in 0 .. 1 and its sum over octaves (also 0 .. 1).
double value_noise(double x, double y, uint32_t seed);
double fbm(double x, double y, int octaves, uint32_t seed);

// Nearest and second-nearest jittered cell centres (Voronoi), in a grid of
// cells cw x ch.  d1, d2 are distances in cell units; id identifies the cell.
struct cell_hit {
    double d1, d2;
    double cx, cy;    // centre of the nearest cell
    uint32_t id;
};
cell_hit cells(double x, double y, double cw, double ch, uint32_t seed);

struct colour {
    double r, g, b;
};
colour mix(colour a, colour b, double t);
colour scale(colour a, double k);
colour hsv(double h, double s, double v);  // h in 0 .. 360

// An RGB picture, row-major.
struct picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    picture() = default;
    picture(int width, int height);
    void set(int x, int y, int r, int g, int b);
    void set(int x, int y, colour c);
    void get(int x, int y, int *r, int *g, int *b) const;
};

// Writes a 24-bit uncompressed BMP; false (and a line on stderr) on failure.
bool write_bmp(const std::string &path, const picture &p);

// A lit picture under construction: colour and height per pixel.  Heights
// follow the game's rules: 0 transparent, 1 .. 20 faint relief that the
// glowmite flies through, 21 .. 255 solid.
struct lit_canvas {
    int w = 0, h = 0;
    std::vector<colour> col;
    std::vector<int> height;
    lit_canvas() = default;
    lit_canvas(int width, int height);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int &ht(int x, int y) { return height[y * w + x]; }
    int ht(int x, int y) const { return height[y * w + x]; }
    colour &c(int x, int y) { return col[y * w + x]; }
    const colour &c(int x, int y) const { return col[y * w + x]; }
    void put(int x, int y, colour cc, int hh);
};

// Writes "<stem>_c.bmp" and, unless bump_too is false, "<stem>_b.bmp" (the
// height as grey) into dir.
bool write_lit(const std::string &dir, const std::string &stem, const lit_canvas &canvas,
               bool bump_too = true);

int clamp_int(int v, int lo, int hi);
double clamp01(double v);
double smoothstep(double a, double b, double x);

#endif
