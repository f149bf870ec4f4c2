// Warp blocks (invisible exits) and the per-pass warp step with its fade.
#ifndef GLOWMITES_LEVELS_WARP_H
#define GLOWMITES_LEVELS_WARP_H

struct warp_block {
    int x1, y1, x2, y2;  // exclusive bounds
    int target;          // 0 leads nowhere
};

enum { WARP_SLOTS = 4 };
extern warp_block warpblocks[WARP_SLOTS];

void set_warpblock(int index, int x1, int y1, int x2, int y2, int target);
int in_warpblocks();
void check_lvl();  // once per pass of the main loop
void reset_warpblocks();

#endif
