// Every vector width of the lit renderers, one after the other, for the tests
// that prove them equal to the plain reference.
#ifndef GLOWMITES_TESTS_LIT_PATHS_H
#define GLOWMITES_TESTS_LIT_PATHS_H

#include "lit/lighting.h"

#include <gtest/gtest.h>

#include <string>

// Runs body once on each path the processor has (the others cannot run
// here), with the path's name in every failure, and goes back to the path
// in use before.
template <class F> void on_every_lighting_path(F body)
{
    const int before = lighting_path_in_use();
    for (int path = 0; path < LIGHTING_PATHS; path++) {
        if (!lighting_path_available(path))
            continue;
        use_lighting_path(path);
        SCOPED_TRACE(std::string("lighting path ") + lighting_path_name(path));
        body();
    }
    use_lighting_path(before);
}

#endif
