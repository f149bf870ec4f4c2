// Shapes and relief for level pictures: a material map painted with simple
// shapes, the distance of every solid pixel to the open air, and the relief
// patterns (cobbles, bricks, boards, bark, leaves, ice) that give the walls
// the per-pixel slopes the game's lighting needs.
#ifndef GLOWMITES_TOOLS_RELIEF_H
#define GLOWMITES_TOOLS_RELIEF_H

#include "paint.h"

#include <functional>

#include "state/state.h"  // LEVEL_W, LEVEL_H

// What each pixel of a level is made of; 0 is open air.  Each level gives its
// numbers its own meaning.
struct material_map {
    int w, h;
    std::vector<int> mat;
    std::vector<uint8_t> clear;  // 1: open air here must stay height 0 (a sprite shows through)
    material_map(int width, int height) : w(width), h(height), mat((size_t)width * height, 0), clear((size_t)width * height, 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int at(int x, int y) const { return inside(x, y) ? mat[y * w + x] : -1; }
    void set(int x, int y, int m) { if (inside(x, y)) mat[y * w + x] = m; }
    void rect(int x0, int y0, int x1, int y1, int m);            // inclusive corners
    void ellipse(double cx, double cy, double rx, double ry, int m);
    void polygon(const std::vector<std::pair<double, double>> &pts, int m);
    void thick_line(double x0, double y0, double x1, double y1, double r0, double r1, int m);
    void below(const std::function<double(int)> &top, int m);   // rows >= top(x)
    void above(const std::function<double(int)> &bottom, int m);  // rows <= bottom(x)
    void keep_clear(int x0, int y0, int x1, int y1);              // inclusive
};

// Distance (in pixels, capped at cap) from each solid pixel to the nearest
// open-air pixel; 0 for air.  Outside the picture counts as solid, so the
// picture's edges do not look like cut surfaces.
std::vector<float> air_distance(const material_map &m, int cap);

// Relief shapes, each 0 .. 1.
// Cobbles: jittered cells, high plateaus with deep crevices between them.
double cobble(double x, double y, double cw, double ch, uint32_t seed, uint32_t *id = nullptr);
// Facets: every cell a tilted plane with its own direction, -1 .. 1 across
// the cell; under a moving light whole stones flash on and off.
double facet(double x, double y, double cw, double ch, uint32_t seed, uint32_t *id = nullptr);
// Bricks in courses of height bh and length bw, mortar lines low.
double bricks(double x, double y, double bw, double bh, uint32_t seed, uint32_t *id = nullptr);
// Boards of width bw running along x (horizontal) with grain.
double boards(double x, double y, double bw, uint32_t seed, uint32_t *id = nullptr);
// Vertical bark ridges.
double bark(double x, double y, uint32_t seed);

// Height of a solid pixel: at least 21, a bevel that rises away from the air
// (so every surface faces the open space) plus the material's relief.
int solid_height(float dist, double relief, double bevel_amp, double relief_amp);

#endif
