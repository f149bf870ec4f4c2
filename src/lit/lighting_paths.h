// The vector widths (paths) of the lit renderers: which the processor has,
// and which is in use.  The widest it has is chosen on first use; the tests
// and benchmarks force each one in turn to prove them all equal to the plain
// formula.
#ifndef GLOWMITES_LIT_LIGHTING_PATHS_H
#define GLOWMITES_LIT_LIGHTING_PATHS_H

enum lighting_path {
    LIGHTING_SSE2,    // 4 lanes, every x86-64 processor
    LIGHTING_AVX,     // 8 lanes of floats, integers in halves
    LIGHTING_AVX2,    // 8 lanes throughout
    LIGHTING_AVX512,  // 16 lanes
    LIGHTING_PATHS
};
bool lighting_path_available(int path);
// Uses `path` from now on (when available; -1 goes back to the widest) and
// returns the one used before.
int use_lighting_path(int path);
int lighting_path_in_use();
const char *lighting_path_name(int path);

// For the files that build a function per path: M(name, attributes, width)
// for every path built here, in the order above, with the function
// attributes that build it for its instruction set.  Elsewhere than on x86
// only the first, in plain 4-lane vector code.
#if defined(__x86_64__) || defined(__i386__)
#define FOR_EACH_LIGHTING_PATH(M)                        \
    M(sse2, , 4)                                         \
    M(avx, __attribute__((target("avx"))), 8)           \
    M(avx2, __attribute__((target("avx2"))), 8)         \
    M(avx512, __attribute__((target("avx512f,avx512dq,avx512bw,avx512vl"))), 16)
#else
#define FOR_EACH_LIGHTING_PATH(M) M(sse2, , 4)
#endif

#endif
