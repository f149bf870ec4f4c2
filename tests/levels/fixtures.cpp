// The levels layer's fresh start.
#include "levels/fixtures.h"

#include "text/fixtures.h"
#include "levels/catalogue.h"
#include "levels/warp.h"

void start_fresh_levels()
{
    start_fresh_text();
    reset_catalogue();
    reset_warpblocks();
}
