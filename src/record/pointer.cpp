// The mouse mapped between the screen and the game's 640x480 coordinates.
#include "record/pointer.h"

#include <allegro.h>

// Reading the mouse takes off the picture's offset, rescales and clamps; placing it applies the
// inverse without a clamp, through the same three variables.
int screen_scale = GAME_SCREEN_SCALE;
int screen_offset_x = 0;
int screen_offset_y = 0;

int screen_to_game(int screen_pos, int offset, int scale, int game_size)
{
    int inside = screen_pos - offset;
    if (inside < 0)
        return 0;
    // Multiplying first keeps precision: at scale 3, 100 pixels inside give 400 / 3 = 133, not 33
    // * 4 = 132.
    int game = inside * GAME_SCREEN_SCALE / scale;
    return game < game_size ? game : game_size - 1;
}

int pointer_x() { return screen_to_game(mouse_x, screen_offset_x, screen_scale, 640); }

int pointer_y() { return screen_to_game(mouse_y, screen_offset_y, screen_scale, 480); }

void place_pointer(int x, int y)
{
    position_mouse(screen_offset_x + x * screen_scale / GAME_SCREEN_SCALE,
                   screen_offset_y + y * screen_scale / GAME_SCREEN_SCALE);
}
