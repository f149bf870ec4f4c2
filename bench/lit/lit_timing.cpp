// The level renderer's time per view on every vector width the build has
// and with the plain reference, without Google Benchmark: what the lighting
// costs where that library is not built (the WebAssembly build, run in node
// by scripts/wasm-lit-check.sh), and natively for the comparison.  The
// views are bench_lit's (level_cases.h).
//
//   lit_timing [--data=FOLDER] [--repetitions=N]
//
// Each view and width is rendered for 0.3 s, then in batches of about
// 50 ms, N times (5), and the least time per render is printed, one line
// each:
//   VIEW WIDTH MICROSECONDS
#include "state/state.h"
#include "lit/light.h"
#include "lit/lighting.h"
#include "lit/reference.h"
#include "support/headless.h"
#include "support/scratch.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "level_cases.h"

static double seconds_now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The least time of one render of the case's view, in microseconds; path -1
// is the plain reference.
static double least_render_us(const level_case &c, int path, int repetitions)
{
    set_scene(c);
    const int before = use_lighting_path(path);
    auto render = [&] {
        if (path >= 0)
            render_hdr(c.image);
        else
            reference_render_hdr(c.image);
    };
    // A third of a second of renders first: the direction table filled, the
    // caches warm, and in node the code compiled by the optimising tier
    // (the baseline tier's code runs at first).  A batch is about 50 ms.
    int warm = 0;
    for (const double t0 = seconds_now(); seconds_now() - t0 < 0.3; warm++)
        render();
    const int batch = warm / 6 > 1 ? warm / 6 : 1;
    double least = 1e30;
    for (int r = 0; r < repetitions; r++) {
        const double t0 = seconds_now();
        for (int i = 0; i < batch; i++)
            render();
        const double us = (seconds_now() - t0) * 1e6 / batch;
        least = us < least ? us : least;
    }
    use_lighting_path(before);
    return least;
}

int main(int argc, char **argv)
{
    std::string folder;
    if (const char *env = std::getenv("GLOW_DATA_DIR"))
        folder = env;
    int repetitions = 5;
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            folder = argv[i] + 7;
        else if (std::strncmp(argv[i], "--repetitions=", 14) == 0)
            repetitions = std::atoi(argv[i] + 14) > 0 ? std::atoi(argv[i] + 14) : 1;
    }
    char resolved[PATH_MAX];
    if (!folder.empty() && realpath(folder.c_str(), resolved))
        folder = resolved;  // the renders run in a scratch folder
    enter_scratch_folder();
    start_headless_allegro();
    reset_game_state();
    std::vector<level_case> cases = make_level_cases(folder);
    for (const level_case &c : cases) {
        std::fprintf(stderr, "%s: %s, %lld light terms\n", c.name.c_str(), c.what.c_str(), c.terms);
        for (int path = 0; path < LIGHTING_PATHS; path++)
            if (lighting_path_available(path))
                std::printf("%s %s %.1f\n", c.name.c_str(), lighting_path_name(path),
                            least_render_us(c, path, repetitions));
        std::printf("%s reference %.1f\n", c.name.c_str(), least_render_us(c, -1, repetitions));
    }
    destroy_level_cases(cases);
    return 0;
}
