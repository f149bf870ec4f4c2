// Warp blocks, the invisible exits of a level, and the warp step that raises
// the whitening `fade` while the glowmite stays in one and starts the block's
// target level once the fade is full.  Owns `warpblocks`.
#include "levels/warp.h"

#include "state/state.h"
#include "levels/catalogue.h"

warp_block warpblocks[WARP_SLOTS];

// The fade rises fast inside an exit (four passes from 0 to full) and sinks
// slowly outside (sixteen passes from full to 0).  Counted per pass of the
// main loop, not per tick, so its speed follows the frame rate.
enum { FADE_RISE = 80, FADE_FALL = 16, FADE_FULL = 255 };

void set_warpblock(int index, int x1, int y1, int x2, int y2, int target)
{
    if (index < 0 || index >= WARP_SLOTS)
        return;
    warpblocks[index] = warp_block{x1, y1, x2, y2, target};
}

// The first block that holds the glowmite decides, even when it leads nowhere
// and a later block holding it too would lead somewhere.  Bounds are
// exclusive on all four sides.
int in_warpblocks()
{
    for (const warp_block &b : warpblocks)
        if (b.x1 < fx && fx < b.x2 && b.y1 < fy && fy < b.y2)
            return b.target;
    return 0;
}

void check_lvl()
{
    int t = in_warpblocks();
    if (t == 0) {
        fade -= FADE_FALL;
        if (fade < 0)
            fade = 0;
        return;
    }

    fade += FADE_RISE;
    if (fade > FADE_FULL)
        fade = FADE_FULL;
    if (fade < FADE_FULL)
        return;

    // Full: the change happens in this pass, and the fade stays full to sink
    // on the new level.
    t = in_warpblocks();
    current_level = t;
    if (t <= LEVEL_COUNT)
        beginlevel(t, 0);
    else
        theend = 1;
}

void reset_warpblocks()
{
    for (warp_block &b : warpblocks)
        b = warp_block{};
}
