// The sprite behaviours: the rule of each behaviour code, run for every
// sprite once per tick with its collision with the glowmite, and the
// glowmite's death that such a collision, or the level's relief, brings.
#ifndef GLOWMITES_GAME_BEHAVIOURS_H
#define GLOWMITES_GAME_BEHAVIOURS_H

struct hd_sprite;

// The rule of the sprite's code, its collision, and the clamp of its frame.
void sprite_behaviour(hd_sprite *sprite);

// The glowmite touched something solid: the countdown starts, the creature
// light flashes and the glowmite bursts.  Callers test that it still lives.
void kill_glowmite();

#endif
