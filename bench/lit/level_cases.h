// The level renderer's views that the lighting's benchmarks time (bench_lit
// here, lit_timing in node): level 3's heaviest view and all 32 lights
// reaching every texel of a relief, each with its scene (the lights, the
// scroll, the creature) and the terms the formula evaluates in it.
#ifndef GLOWMITES_BENCH_LIT_LEVEL_CASES_H
#define GLOWMITES_BENCH_LIT_LEVEL_CASES_H

#include "state/state.h"
#include "lit/light.h"

#include <string>
#include <vector>

struct hd_image;

struct level_case {
    std::string name, what;
    hd_image *image;
    int scroll, mx, my;
    float fintensity;
    light lights[LIGHT_SLOTS];
    long long terms;     // light terms the formula evaluates in the view
    double unlit_share;  // lit texels with no slope or no height
};

// The views, level 3's from FOLDER's level3_c.bmp and level3_b.bmp (a
// fixture of the same size without them); each case owns its picture.
std::vector<level_case> make_level_cases(const std::string &folder);
void destroy_level_cases(std::vector<level_case> &cases);
// Puts the game's variables in the case's scene.
void set_scene(const level_case &c);

#endif
