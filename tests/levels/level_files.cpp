// Small stand-ins for a level's files.
#include "levels/level_files.h"

#include <cstring>
#include <set>
#include <string>

#include "core/fixtures.h"

namespace {

struct strip {
    const char *colour, *bump;
    int frames;
};

// The files each level loads, as its catalogue names them.
const strip level1[] = {{"sprite_c.bmp", "sprite_b.bmp", 8},
                        {"sprite3_c.bmp", "sprite3_b.bmp", 8},
                        {"sprite8_c.bmp", "sprite8_b.bmp", 8}};
const strip level2[] = {{"sprite5_c.bmp", "sprite5_b.bmp", 8}, {"sprite4_c.bmp", "sprite4_b.bmp", 8},
                        {"sprite6_c.bmp", "sprite6_b.bmp", 8}, {"sprite7_c.bmp", "sprite7_b.bmp", 8},
                        {"skull2_c.bmp", "skull2_b.bmp", 8}};
const strip level3[] = {{"grass2_c.bmp", "grass2_b.bmp", 8},   {"lilflame1_c.bmp", "lilflame1_c.bmp", 8},
                        {"window_c.bmp", "window_c.bmp", 8},   {"skull1_c.bmp", "skull1_b.bmp", 8},
                        {"eye1_c.bmp", "eye1_c.bmp", 8},       {"scarecrow1_c.bmp", "scarecrow1_b.bmp", 8}};
const strip level4[] = {{"record1_c.bmp", "record1_b.bmp", 8},
                        {"fireplace1_c.bmp", "fireplace1_c.bmp", 8},
                        {"spider1_c.bmp", "spider1_b.bmp", 11}};

struct level_files {
    const char *colour, *bump;
    const strip *strips;
    int count;
};

const level_files levels[6] = {
    {"level1_c.bmp", "level1_b.bmp", level1, 3}, {"level2b_c.bmp", "level2b_b.bmp", level2, 5},
    {"level3_c.bmp", "level3_b.bmp", level3, 6}, {"level4_c.bmp", "level4_b.bmp", level4, 3},
    {"zimbe_c.bmp", "zimbe_b.bmp", nullptr, 0},  {"level3_c.bmp", "level3_b.bmp", level3, 6},
};

bool skipped(const char *name, const char *skip) { return skip && std::strcmp(name, skip) == 0; }

}  // namespace

void write_level_files(int number, const char *skip)
{
    const level_files &l = levels[number - 1];
    // A dark level with a low, harmless relief.
    if (!skipped(l.colour, skip) && !skipped(l.bump, skip))
        write_picture_pair(l.colour, l.bump, 640, 80, 40, 50, 60, 10);
    for (int i = 0; i < l.count; i++) {
        const strip &s = l.strips[i];
        if (skipped(s.colour, skip) || skipped(s.bump, skip))
            continue;
        // Frames 3 pixels wide, 4 high; solid (red 200 doubles as height).
        write_picture_pair(s.colour, s.bump, 3 * s.frames, 4, 200, 80, 40, 30);
    }
}
