// The game's one hash, 64-bit FNV-1a: of frames (the timedemo and the golden
// routes) and of the game's files (the fingerprint a replay keeps).
#ifndef GLOWMITES_BASE_FNV1A_H
#define GLOWMITES_BASE_FNV1A_H

static const unsigned long long FNV1A_START = 1469598103934665603ULL;

// The hash h with one more byte.
inline unsigned long long fnv1a(unsigned long long h, unsigned char byte)
{
    h ^= byte;
    return h * 1099511628211ULL;
}

#endif
