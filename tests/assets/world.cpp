// The catalogue's sprites, starts and exits, as the asset tests see them.
#include "world.h"

const world_sprite world_sprites[] = {
    {1, "sprite_c.bmp", "sprite_b.bmp", 375, 35, 1, 5, 0, 8},
    {1, "sprite3_c.bmp", "sprite3_b.bmp", 300, 20, 6, 5, 0, 8},
    {1, "sprite8_c.bmp", "sprite8_b.bmp", 156, 20, 2, 5, 0, 8},
    {2, "sprite5_c.bmp", "sprite5_b.bmp", 180, 40, 8, 2, 0, 8},
    {2, "sprite5_c.bmp", "sprite5_b.bmp", 200, 40, 8, 2, 0, 8},
    {2, "sprite5_c.bmp", "sprite5_b.bmp", 220, 40, 8, 2, 0, 8},
    {2, "sprite4_c.bmp", "sprite4_b.bmp", 180, 45, 7, 2, 0, 8},
    {2, "sprite4_c.bmp", "sprite4_b.bmp", 200, 45, 7, 2, 0, 8},
    {2, "sprite4_c.bmp", "sprite4_b.bmp", 220, 45, 7, 2, 0, 8},
    {2, "sprite6_c.bmp", "sprite6_b.bmp", 344, 18, 1, 2, 0, 8},
    {2, "sprite7_c.bmp", "sprite7_b.bmp", 491, 42, 7, 15, 1, 8},
    {2, "skull2_c.bmp", "skull2_b.bmp", 540, 10, 12, 600, 0, 8},
    {3, "grass2_c.bmp", "grass2_b.bmp", 44, 40, 11, 5, 0, 8},
    {3, "lilflame1_c.bmp", "lilflame1_c.bmp", 536, 30, 2, 5, 2, 8},
    {3, "window_c.bmp", "window_c.bmp", 363, 54, 2, 0, 2, 8},
    {3, "window_c.bmp", "window_c.bmp", 423, 54, 2, 0, 2, 8},
    {3, "skull1_c.bmp", "skull1_b.bmp", -40, 5, 10, 8, 0, 8},
    {3, "eye1_c.bmp", "eye1_c.bmp", 29, 11, 9, 5, 1, 8},
    {3, "grass2_c.bmp", "grass2_b.bmp", 172, 40, 11, 5, 0, 8},
    {3, "scarecrow1_c.bmp", "scarecrow1_b.bmp", 156, 20, 11, 5, 0, 8},
    {4, "record1_c.bmp", "record1_b.bmp", 452, 16, 2, 5, 0, 8},
    {4, "fireplace1_c.bmp", "fireplace1_c.bmp", 390, 65, 2, 5, 1, 8},
    {4, "spider1_c.bmp", "spider1_b.bmp", 280, 10, 1, 5, 0, 11},
    {6, "grass2_c.bmp", "grass2_b.bmp", 44, 40, 11, 5, 0, 8},
    {6, "lilflame1_c.bmp", "lilflame1_c.bmp", 536, 30, 2, 5, 2, 8},
    {6, "window_c.bmp", "window_c.bmp", 363, 54, 2, 0, 2, 8},
    {6, "window_c.bmp", "window_c.bmp", 423, 54, 2, 0, 2, 8},
};
const int world_sprite_count = sizeof world_sprites / sizeof world_sprites[0];

const world_exit world_exits[] = {
    {1, 630, 0, 640, 80, 2}, {2, 630, 0, 640, 80, 3}, {3, 335, 45, 340, 60, 4}, {4, 633, 30, 640, 50, 6},
    {4, 460, 20, 465, 30, 5}, {5, 630, 0, 640, 80, 1}, {6, 335, 45, 340, 60, 4},
};
const int world_exit_count = sizeof world_exits / sizeof world_exits[0];

const world_start world_starts[] = {
    {1, 30, 30, "level1"}, {2, 0, 32, "level2b"}, {3, 20, 32, "level3"},
    {4, 20, 32, "level4"}, {5, 20, 32, "zimbe"},  {6, 465, 55, "level3"},
};
const int world_start_count = sizeof world_starts / sizeof world_starts[0];

std::string data_path(const std::string &file) { return std::string(GLOW_DATA_DIR) + "/" + file; }
