// The game's random numbers: the particles' speeds, the wind, a wandering
// sprite's steps.  A replay keeps only the seed, so the numbers must be the
// very ones on every system: this is the generator the game was first played
// with (the GNU C library's rand(), its additive feedback generator of 31
// words), written out here rather than taken from the C library, whose rand()
// differs from one system to the next (Windows' is another generator).
#ifndef GLOWMITES_BASE_RANDOM_H
#define GLOWMITES_BASE_RANDOM_H

// Starts the numbers from seed, as srand(seed) does (0 is taken as 1).
void seed_game_random(unsigned seed);

// The next number, 0 to 2147483647, as rand() gives it.  Until the first
// seed_game_random the numbers are those of seed 1.
int game_random();

#endif
