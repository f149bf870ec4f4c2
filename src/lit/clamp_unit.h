// The clamp of every lit value: a light term e - 1, a texel's sum of terms,
// a text strip's light.  Private to the lit pictures and text lines.
#ifndef GLOWMITES_LIT_CLAMP_UNIT_H
#define GLOWMITES_LIT_CLAMP_UNIT_H

// t clamped to 0..1; NaN becomes 0.
static inline float clamp_unit(float t)
{
    t = t > 0.0f ? t : 0.0f;
    return t < 1.0f ? t : 1.0f;
}

#endif
