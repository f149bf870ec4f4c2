// The lighting width a run asks for in its environment.
#include "game/lighting_choice.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "base/console.h"
#include "platform/process.h"
#include "lit/lighting_paths.h"
#include "game/options.h"

// Matches the environment's value against the lighting's own path names and switches to the one
// that fits; unset or empty, it returns without a word and the lighting keeps its choice.
void choose_lighting_width()
{
    std::string wanted;
    if (!environment_variable(LIGHTING_VARIABLE, &wanted) || wanted.empty())
        return;
    // Named as the lighting names its widths, in any case, the dash optional.
    auto plain = [](std::string name) {
        std::string out;
        // "AVX-2" and "avx2" both come out as "avx2"; the cast keeps bytes above 127 from reaching
        // tolower as negative numbers.
        for (char c : name)
            if (c != '-')
                out += (char)std::tolower((unsigned char)c);
        return out;
    };
    for (int path = 0; path < LIGHTING_PATHS; path++) {
        if (plain(wanted) != plain(lighting_path_name(path)))
            continue;
        // Breaks instead of returning, so a known width this processor lacks ends in the same
        // message as an unknown name.
        if (!lighting_path_available(path))
            break;
        use_lighting_path(path);
        std::fprintf(stderr, "%s: the lighting is drawn %s wide, as %s asks\n", program_name(),
                     printable(wanted).c_str(), LIGHTING_VARIABLE);
        return;
    }
    std::fprintf(stderr, "%s: %s=%s is not a width this processor has (sse2, avx, avx2, avx512): the widest is used\n",
                 program_name(), LIGHTING_VARIABLE, printable(wanted).c_str());
}
