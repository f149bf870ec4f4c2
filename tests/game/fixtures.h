// The fresh start of the game's own tests (tick, behaviours, the pass, play
// over a level start): the whole game back to its start through its own
// reset, with what the layers below give their tests.  The pictures and
// sprites they build are lit/fixtures.h's.
#ifndef GLOWMITES_TESTS_GAME_FIXTURES_H
#define GLOWMITES_TESTS_GAME_FIXTURES_H

// Headless Allegro, every game record back to its start values
// (reset_all_state), a black 160x120 frame in active_page, both text strips
// zeroed (inactive, black), every key, the mouse and its buttons released.
void start_fresh_game();

// start_fresh_game for the tests of ticks, in the mouse build (mouse_driven
// 1) or the camera build (0): the flicker at rest (fsine 1) and a level's
// light factor (lowlight 20), so that a tick's light is the formula's alone.
void start_fresh_ticks(int mouse_build);

#endif
