// The glowmite and its burst: the two fluttering pixels of the creature, the
// 18 particles thrown when it touches something solid, their flight under
// gravity and their drawing.  Owns `particles` and `flap`.
#include "draw/glowmite.h"

#include <allegro.h>

#include <cstdlib>

#include "state/state.h"
#include "base/random.h"

particle particles[PARTICLE_COUNT];
int flap = 0;

// Particles die only below the level's bottom row; leaving the view sideways
// or upwards does not end them.
enum { PARTICLE_FLOOR = 80 };

void draw_glowmite()
{
    // The creature's grey follows the master brightness: black right after a
    // level start, white from full brightness on (and through the flash of a
    // death, which is why the value is capped).
    int g = static_cast<int>(255.0f * fparameter);
    if (g > 255)
        g = 255;
    int colour = makecol(g, g, g);

    int c = fx - scroll;
    int r = fy + VIEW_TOP;
    if (flap) {  // lying pose
        putpixel(active_page, c + 1, r, colour);
        putpixel(active_page, c, r, colour);
    } else {     // standing pose
        putpixel(active_page, c, r, colour);
        putpixel(active_page, c, r - 1, colour);
    }
    flap ^= 1;
}

void explode_glowmite()
{
    // All 18 restart, even those of an earlier burst still in the air.  Two
    // game_random() calls per particle, the sideways speed first.
    for (particle &p : particles) {
        p.x = fx;
        p.y = fy;
        p.vx = 5 - (game_random() % 10);  // -4 .. 5
        p.vy = (game_random() % 6) - 7;   // -7 .. -2, always upward at first
        p.alive = 1;
    }
    // Without a sample the burst is silent; Allegro's play_sample does not
    // accept a null sample.
    if (glass && glass_volume > 0)
        play_sample(glass, glass_volume, 128, 1000, 0);
}

void particle_step()
{
    for (particle &p : particles) {
        if (p.alive) {
            p.x += p.vx;
            p.y += p.vy;  // the speed of the last tick, then gravity
            p.vy += 1;
        }
        if (p.y > PARTICLE_FLOOR)
            p.alive = 0;
    }
}

void draw_particle()
{
    int white = makecol(255, 255, 255);
    for (const particle &p : particles)
        if (p.alive)
            putpixel(active_page, p.x - scroll, p.y + VIEW_TOP, white);
}

void reset_particles()
{
    for (particle &p : particles)
        p = particle{};
    flap = 0;
}
