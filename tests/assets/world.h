// What the asset tests know of the game's world: the sprites of every level
// with their places, sizes and kinds, the start positions and the exits, read
// from the game's own level tables.  Used to check that the generated
// pictures fit the catalogue.
#ifndef GLOWMITES_TESTS_ASSETS_WORLD_H
#define GLOWMITES_TESTS_ASSETS_WORLD_H

#include <string>
#include <vector>

struct world_sprite {
    int level;
    const char *colour, *bump;
    int x, y, behaviour, param, kind, frames;
};

struct world_exit {
    int level;
    int x1, y1, x2, y2, target;  // exclusive bounds, as the warp blocks
};

struct world_start {
    int level;
    float x, y;
    std::string picture;  // stem of the level's picture pair
};

extern const std::vector<world_sprite> world_sprites;
extern const int world_sprite_count;
extern const std::vector<world_exit> world_exits;
extern const int world_exit_count;
extern const std::vector<world_start> world_starts;
extern const int world_start_count;

// The data folder the build writes the assets into.
std::string data_path(const std::string &file);

#endif
