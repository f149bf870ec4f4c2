// One tick of the simulation.
#ifndef GLOWMITES_GAME_TICK_H
#define GLOWMITES_GAME_TICK_H

// One tick: its 27 steps, listed over the function in tick.cpp.
void timer_proc();

#endif
