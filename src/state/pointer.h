// The mouse in the game's own screen coordinates.  The game is drawn for a
// 640x480 screen, four screen pixels per frame pixel, and reads the mouse in
// those coordinates (the tick, the pointer dot) and places it there (a level
// start).  A window may show the 160x120 frame at another scale; the pointer
// is mapped so that play is the same at every scale: a pointer over window
// pixel (wx, wy) at scale n reads as (wx * 4 / n, wy * 4 / n), so its frame
// pixel (a fourth of that) is exactly the one under it.
#ifndef GLOWMITES_STATE_POINTER_H
#define GLOWMITES_STATE_POINTER_H

// Screen pixels per frame pixel: 4 on the 640x480 full screen (and in unit
// tests, where the mouse is read as it stands); 1..8 in a window.
extern int screen_scale;

int pointer_x();                   // mouse_x in 640x480 coordinates
int pointer_y();                   // mouse_y in 640x480 coordinates
void place_pointer(int x, int y);  // position_mouse in 640x480 coordinates

#endif
