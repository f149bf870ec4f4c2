// renew_golden_routes: records every golden route anew (the pilot flying it)
// and writes, per route, its replay, the hash of every frame the replay shows
// and the frames of every 100th pass.  Run it only on purpose, when a change
// is meant to change what the game shows, and say why in the commit:
//
//   renew_golden_routes DATA_FOLDER GOLDEN_FOLDER
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/state.h"
#include "base/game_files.h"
#include "record/replay.h"
#include "game/routes.h"
#include "game/timedemo.h"
#include "support/frame_strip.h"
#include "support/headless.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER GOLDEN_FOLDER\n", argv[0]);
        return 2;
    }
    mouse_driven = 1;
    start_headless_allegro();
    set_data_folder(argv[1]);
    std::string out = argv[2];
    int failures = 0;
    for (const golden_route &r : golden_routes) {
        std::string stem = out + "/" + route_stem(r);
        std::string outcome = record_route(r, stem + ".glr");
        if (!outcome.empty()) {
            std::fprintf(stderr, "%s: %s\n", route_stem(r).c_str(), outcome.c_str());
            failures++;
            continue;
        }
        replay rec;
        std::string error;
        if (!open_replay((stem + ".glr").c_str(), &rec, &error)) {
            std::fprintf(stderr, "%s: the replay just written cannot be read: %s\n", route_stem(r).c_str(),
                         error.c_str());
            failures++;
            continue;
        }
        headless_run run;
        play_replay_headless(rec, "", golden_passes(rec.passes), true, &run);
        char comment[160];
        std::snprintf(comment, sizeof comment, "%s, seed %u: %zu passes, %ld ticks, frames %016llx",
                      route_stem(r).c_str(), r.seed, run.frame_hashes.size(), run.ticks,
                      hash_of_frames(run.frame_hashes));
        bool ok = write_pass_hashes(stem + ".hashes", comment, run.frame_hashes) &&
                  write_frame_strip(stem + ".png", run.kept) == 0;
        for (BITMAP *b : run.kept)
            destroy_bitmap(b);
        if (!ok) {
            std::fprintf(stderr, "%s: cannot write its golden files in %s\n", route_stem(r).c_str(), out.c_str());
            failures++;
            continue;
        }
        std::printf("%s\n", comment);
    }
    return failures ? 1 : 0;
}
