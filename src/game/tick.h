// One tick of the simulation and the sprite behaviours it runs.
#ifndef GLOWMITES_GAME_TICK_H
#define GLOWMITES_GAME_TICK_H

struct hd_sprite;

void timer_proc();
void sprite_behaviour(hd_sprite *sprite);  // the rule of its code, collision, clamp

// The glowmite touched something solid: the countdown starts, the creature
// light flashes and the glowmite bursts.  Callers test that it still lives.
void kill_glowmite();

#endif
