// The glowmite's two fluttering pixels, its burst and the burst's particles.
#ifndef GLOWMITES_DRAW_GLOWMITE_H
#define GLOWMITES_DRAW_GLOWMITE_H

struct particle {
    int x, y, vx, vy, alive;
};

enum { PARTICLE_COUNT = 18 };
extern particle particles[PARTICLE_COUNT];
extern int flap;

void draw_glowmite();
void draw_particle();
void explode_glowmite();
void particle_step();  // once per tick
void reset_particles();

#endif
