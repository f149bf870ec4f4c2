// Recording the golden routes with the pilot, and their hash files.
#include "game/routes.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "state/state.h"
#include "record/input.h"
#include "record/replay.h"
#include "lit/hd_sprite.h"
#include "levels/catalogue.h"
#include "game/fingerprint.h"
#include "game/pass.h"
#include "game/resources.h"
#include "route/pilot.h"
#include "text/font_file.h"
#include "text/text_line.h"

// Each row gives the start level, the target level and the seed; level 4 starts two routes, one to
// 6 and one to 5.
const golden_route golden_routes[7] = {
    {1, 2, 20240611u}, {2, 3, 20240611u}, {3, 4, 20240611u}, {4, 6, 20240611u},
    {4, 5, 20240611u}, {6, 4, 20240611u}, {5, 1, 20240611u},
};

std::string route_stem(const golden_route &r)
{
    return "route_" + std::to_string(r.from) + "_" + std::to_string(r.to);
}

std::vector<long> golden_passes(long passes)
{
    std::vector<long> keep;
    for (long p = 0; p < passes; p += GOLDEN_EVERY)
        keep.push_back(p);
    // With 250 passes the loop keeps 0, 100 and 200, and 249 is added here; with 201 the last
    // pass, 200, is already kept and not doubled. Testing passes first keeps back() off an empty
    // vector.
    if (passes > 0 && keep.back() != passes - 1)
        keep.push_back(passes - 1);
    return keep;
}

std::string record_route(const golden_route &r, const std::string &file)
{
    const int MAX_PASSES = 9000;
    const int AFTER_CHANGE = 45;  // the new level fading in
    if (!make_headless_game())
        return "out of memory";

    replay_writer w;
    std::string error;
    if (!start_replay(&w, file.c_str(), REPLAY_MOUSE_PROGRAM, r.from, r.seed, game_data_fingerprint(), true, &error))
        return "cannot write " + file + ": " + error;
    // The same seed start_replay was given, set before beginlevel so that anything drawn from
    // rand() from there on starts from it.
    std::srand(r.seed);
    current_level = r.from;
    use_live_input();
    record_input(&w);
    beginlevel(r.from, 0);
    pilot_begin(r.to);

    // Stands as the result unless a break in the loop replaces it, so running out of passes counts
    // as a failure.
    std::string outcome = "no warp within " + std::to_string(MAX_PASSES) + " passes";
    int after = -1;
    for (int pass = 0; pass < MAX_PASSES; pass++) {
        take_pass_input();
        // The pilot sets the mouse for the pass's one tick, as a player's
        // hand would between two frames; once the level has changed the
        // hand stays still.
        if (after < 0)
            pilot_steer();
        tim = 1;
        compose_pass();
        end_pass_input();
        // Tested before the level change and also while the new level fades in, so a burst there
        // still fails the route.
        if (gameover != 0) {
            outcome = "the glowmite burst at pass " + std::to_string(pass);
            break;
        }
        if (after < 0 && current_level != r.from) {
            if (current_level != r.to) {
                outcome = "warped to level " + std::to_string(current_level);
                break;
            }
            after = 0;
        }
        // The pass that sees the change already counts as 1, so the loop ends 45 passes later,
        // when after reaches 46.
        if (after >= 0 && ++after > AFTER_CHANGE) {
            outcome = "";
            break;
        }
    }
    record_input(nullptr);
    // The replay is finished after a failed flight too, but an earlier reason is kept over this
    // one.
    if (!finish_replay(&w) && outcome.empty())
        outcome = "cannot write " + file;
    reset_input();
    release_game_resources();
    return outcome;
}

bool write_pass_hashes(const std::string &file, const std::string &comment,
                       const std::vector<unsigned long long> &hashes)
{
    std::FILE *f = std::fopen(file.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "# %s\n", comment.c_str());
    for (unsigned long long h : hashes)
        std::fprintf(f, "%016llx\n", h);
    // Buffered lines may reach the disk only now, so the result of closing counts.
    return std::fclose(f) == 0;
}

bool read_pass_hashes(const std::string &file, std::vector<unsigned long long> *hashes)
{
    std::ifstream in(file);
    if (!in)
        return false;
    // Cleared only once the file is open: a failed open leaves the caller's hashes as they were.
    hashes->clear();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        hashes->push_back(std::strtoull(line.c_str(), nullptr, 16));
    }
    return true;
}
