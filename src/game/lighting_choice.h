// The lighting's vector width for a run: the widest the processor has
// unless GLOWMITES_LIGHTING names another (sse2, avx, avx2, avx512).  Every
// width draws the same frames, and this is how each one is checked on a
// whole game.
#ifndef GLOWMITES_GAME_LIGHTING_CHOICE_H
#define GLOWMITES_GAME_LIGHTING_CHOICE_H

#define LIGHTING_VARIABLE "GLOWMITES_LIGHTING"

// Uses the width the variable names, said on standard error; a name that is
// no width this processor has is said, and the widest is used.
void choose_lighting_width();

#endif
