// The game's process-wide variables, defined with their start values.
#include "state/state.h"

// The mouse build's value; glowmites-camera's entry sets 0 before anything
// runs, and tests of the camera build set it in their fixture.
int mouse_driven = 1;

#define GAME_STATE_DEFINITION(type, name, start) type name{start};
GAME_STATE(GAME_STATE_DEFINITION)
#undef GAME_STATE_DEFINITION

int glass_volume = 255;

void reset_game_state()
{
#define GAME_STATE_RESET(type, name, start) name = start;
    GAME_STATE(GAME_STATE_RESET)
#undef GAME_STATE_RESET
}
