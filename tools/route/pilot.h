// The pilot: plays a level the way a careful player does with the mouse.  It
// plans a path through open air from the glowmite to an exit, clear of the
// level's solid texels and of every sprite's solid texels and the room the
// sprite may move into before the next plan, and steers the pointer along it
// by setting the mouse (mouse_x, mouse_y) for the next tick.  It reads the
// game's state only; it never moves the glowmite or a sprite itself.
//
// Used by the playthrough test (every exit reachable, no death) and by the
// tour tool (pictures of the levels as they are played).
#ifndef GLOWMITES_TOOLS_ROUTE_PILOT_H
#define GLOWMITES_TOOLS_ROUTE_PILOT_H

#include <string>

// Starts piloting the level now in play (after beginlevel) towards the warp
// block that leads to level target.
void pilot_begin(int target);

// Chooses the mouse position for the next tick (mouse_x, mouse_y, mouse_b)
// from the game state left by the last tick.  Returns false when no path to
// the exit exists at all; the pointer then stays on the glowmite.
bool pilot_steer();

// What the pilot did on its last steer, for reports: "follow", "wait"
// (holding still until a wandering sprite leaves the way) or "stuck".
const char *pilot_mode();

// Ticks spent waiting for the way to clear since pilot_begin.
int pilot_wait_ticks();

#endif
