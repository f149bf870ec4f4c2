// Which vector widths the processor has, and the one in use.
#include "lit/lighting_paths.h"

// Indexed by lighting_path, so the names must stay in the enum's order.
static const char *const path_names[LIGHTING_PATHS] = {"SSE2", "AVX", "AVX2", "AVX-512"};

bool lighting_path_available(int path)
{
    if (path < 0 || path >= LIGHTING_PATHS)
        return false;
#if defined(__x86_64__) || defined(__i386__)
    // Needed before __builtin_cpu_supports when this may run ahead of static constructors;
    // repeating it does no harm.
    __builtin_cpu_init();
    switch (path) {
    case LIGHTING_AVX: return __builtin_cpu_supports("avx");
    case LIGHTING_AVX2: return __builtin_cpu_supports("avx2");
    case LIGHTING_AVX512:
        // The same four features as the avx512 target attribute in FOR_EACH_LIGHTING_PATH: lacking
        // one, the processor could meet an instruction it cannot run.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    default: return true;
    }
#else
    return path == LIGHTING_SSE2;  // the only one built (FOR_EACH_LIGHTING_PATH)
#endif
}

static int widest_path()
{
    // Goes from the widest down and stops short of 0, since SSE2 is the fallback.
    for (int path = LIGHTING_PATHS - 1; path > 0; path--)
        if (lighting_path_available(path))
            return path;
    return LIGHTING_SSE2;
}

static int path_in_use = -1;  // chosen on first use

int lighting_path_in_use()
{
    if (path_in_use < 0)
        path_in_use = widest_path();
    return path_in_use;
}

int use_lighting_path(int path)
{
    // Settles a still unchosen -1 first, so the value returned is a real path that can be passed
    // back to restore it.
    int before = lighting_path_in_use();
    path_in_use = lighting_path_available(path) ? path : widest_path();
    return before;
}

const char *lighting_path_name(int path)
{
    return path >= 0 && path < LIGHTING_PATHS ? path_names[path] : "none";
}
