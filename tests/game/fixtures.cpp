// The game layer's fresh start.
#include "game/fixtures.h"

#include "state/state.h"
#include "draw/fixtures.h"
#include "levels/fixtures.h"
#include "game/resources.h"
#include "support/headless.h"

void start_fresh_game()
{
    start_headless_allegro();
    // The game's own reset first, its records among them; it leaves no frame
    // (the game's variables forget their handles).  Then the fresh starts of
    // the two layers the game builds on, which find their records at their
    // start already and give the frame, the strips, the keys and the mouse.
    reset_all_state();
    start_fresh_draw();
    start_fresh_levels();
}

void start_fresh_ticks(int mouse_build)
{
    start_fresh_game();
    mouse_driven = mouse_build;
    fsine = 1.0f;
    lowlight = 20.0f;
}
