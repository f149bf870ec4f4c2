// The game's sine of a 32-bit float: the flicker of the creature's light and
// of the level lights.  Their phases feed every lit picture, so the sine must
// give the very bits the game's frames were first made with (the GNU C
// library's sinf, as Debian 12's glibc 2.36 computes it on a processor with
// FMA) on every system: written out here, in plain double arithmetic, rather
// than taken from the C library, whose sinf differs from one system to the
// next (musl's, the web's, and MinGW's by an ulp on about 1.3 per cent of the
// game's phases).
#ifndef GLOWMITES_BASE_SINE_H
#define GLOWMITES_BASE_SINE_H

// sin(x), rounded to a float as glibc's sinf rounds it: equal to it on every
// finite float; infinity and NaN give NaN.
float game_sin(float x);

#endif
