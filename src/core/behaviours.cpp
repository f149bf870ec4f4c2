// The sprite behaviours.
#include "core/tick.h"

void sprite_behaviour(hd_sprite *) {}
