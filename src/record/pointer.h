// The mouse in the game's own screen coordinates.  The game is drawn for a
// 640x480 screen, four screen pixels per frame pixel, and reads the mouse in
// those coordinates (the tick, the pointer dot) and places it there (a level
// start).  The display may show the 160x120 frame at another whole scale,
// and a full screen larger than the picture shows it centred on black; the
// pointer is mapped so that play is the same at every scale and place: a
// pointer over screen pixel (sx, sy), with the picture's top left corner at
// (ox, oy) and n screen pixels per frame pixel, reads as
// ((sx - ox) * 4 / n, (sy - oy) * 4 / n), so its frame pixel (a fourth of
// that) is exactly the one under it.  Outside the picture it reads as the
// nearest edge.
#ifndef GLOWMITES_RECORD_POINTER_H
#define GLOWMITES_RECORD_POINTER_H

// Screen pixels per frame pixel on the game's own 640x480 screen, the
// coordinates it reads and places the pointer in.
enum { GAME_SCREEN_SCALE = 4 };

// Screen pixels per frame pixel: GAME_SCREEN_SCALE on the 640x480 screen
// (and in unit tests, where the mouse is read as it stands); 1 and up on a
// display.
extern int screen_scale;
// Where the picture's top left corner is on the screen: 0, 0 unless the
// screen is larger than the picture.
extern int screen_offset_x;
extern int screen_offset_y;

int pointer_x();                   // mouse_x in 640x480 coordinates, 0..639
int pointer_y();                   // mouse_y in 640x480 coordinates, 0..479
void place_pointer(int x, int y);  // position_mouse in 640x480 coordinates

// The mapping itself: a screen coordinate over a picture starting at
// `offset`, `scale` screen pixels per frame pixel, to a game coordinate from
// 0 to `game_size` - 1.
int screen_to_game(int screen_pos, int offset, int scale, int game_size);

#endif
