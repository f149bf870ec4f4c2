// The mouse mapped between the window and the game's 640x480 coordinates.
#include "state/pointer.h"

#include <allegro.h>

int screen_scale = 4;

int pointer_x()
{
    return mouse_x * 4 / screen_scale;
}

int pointer_y()
{
    return mouse_y * 4 / screen_scale;
}

void place_pointer(int x, int y)
{
    position_mouse(x * screen_scale / 4, y * screen_scale / 4);
}
