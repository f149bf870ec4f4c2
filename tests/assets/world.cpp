// The catalogue's sprites, starts and exits, as the asset tests see them:
// taken from the level tables every level of the game is built from.
#include "world.h"

#include "levels/level_tables.h"

// Flattens the per-level tables into one list, level by level and in table order within a level.
// The tables are indexed from 0 but levels are numbered from 1, so index 0 becomes level 1.
static std::vector<world_sprite> sprites_of_the_levels()
{
    std::vector<world_sprite> out;
    for (int l = 0; l < LEVEL_COUNT; l++)
        for (int i = 0; i < level_contents[l].sprite_count; i++) {
            const level_sprite &s = level_contents[l].sprites[i];
            out.push_back({l + 1, s.colour_file, s.bump_file, s.x, s.y, s.behaviour, s.param, s.kind, s.frames});
        }
    return out;
}

static std::vector<world_exit> exits_of_the_levels()
{
    std::vector<world_exit> out;
    for (int l = 0; l < LEVEL_COUNT; l++)
        for (int i = 0; i < level_contents[l].warp_count; i++) {
            const level_warp &w = level_contents[l].warps[i];
            out.push_back({l + 1, w.x1, w.y1, w.x2, w.y2, w.target});
        }
    return out;
}

static std::vector<world_start> starts_of_the_levels()
{
    std::vector<world_start> out;
    for (int l = 0; l < LEVEL_COUNT; l++) {
        // "level1_c.bmp" -> "level1"
        std::string stem = level_contents[l].colour_file;
        // The cut drops the six characters of "_c.bmp", leaving a stem to which the picture tests
        // add "_b.bmp" to load the heights of the same level.
        stem = stem.substr(0, stem.size() - 6);
        out.push_back({l + 1, level_environments[l].flx, level_environments[l].fly, stem});
    }
    return out;
}

// Initialisation runs from top to bottom within a source file, so each vector has to stand above
// the count taken from its size.
const std::vector<world_sprite> world_sprites = sprites_of_the_levels();
const int world_sprite_count = (int)world_sprites.size();
const std::vector<world_exit> world_exits = exits_of_the_levels();
const int world_exit_count = (int)world_exits.size();
const std::vector<world_start> world_starts = starts_of_the_levels();
const int world_start_count = (int)world_starts.size();

std::string data_path(const std::string &file) { return std::string(GLOW_DATA_DIR) + "/" + file; }
