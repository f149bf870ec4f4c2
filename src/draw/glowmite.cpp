// The glowmite and its burst particles.
#include "draw/glowmite.h"

particle particles[PARTICLE_COUNT];
int flap = 0;

void draw_glowmite() {}
void draw_particle() {}
void explode_glowmite() {}
void particle_step() {}
void reset_particles() {}
