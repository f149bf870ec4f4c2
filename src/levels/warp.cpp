// Warp blocks and the warp step.
#include "levels/warp.h"

warp_block warpblocks[WARP_SLOTS];

void set_warpblock(int, int, int, int, int, int) {}
int in_warpblocks() { return 0; }
void check_lvl() {}
void reset_warpblocks() {}
