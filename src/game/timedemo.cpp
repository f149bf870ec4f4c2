// The headless replay: start values, the replay's seed and start level, then
// every recorded pass composed in memory, timed and hashed.
#include "game/timedemo.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "state/input.h"
#include "state/state.h"
#include "levels/catalogue.h"
#include "game/pass.h"
#include "game/records.h"
#include "game/screenshots.h"

// 64-bit FNV-1a: the hash h with one more byte.
static unsigned long long fnv1a(unsigned long long h, unsigned char byte)
{
    h ^= byte;
    return h * 1099511628211ULL;
}
static const unsigned long long FNV1A_START = 1469598103934665603ULL;

unsigned long long frame_hash(BITMAP *frame)
{
    unsigned long long h = FNV1A_START;
    if (!frame)
        return h;
    const int depth = bitmap_color_depth(frame);
    for (int y = 0; y < frame->h; y++)
        for (int x = 0; x < frame->w; x++) {
            int c = getpixel(frame, x, y);
            h = fnv1a(h, (unsigned char)getr_depth(depth, c));
            h = fnv1a(h, (unsigned char)getg_depth(depth, c));
            h = fnv1a(h, (unsigned char)getb_depth(depth, c));
        }
    return h;
}

unsigned long long hash_of_frames(const std::vector<unsigned long long> &frames)
{
    unsigned long long h = FNV1A_START;
    for (unsigned long long f : frames)
        for (int i = 0; i < 8; i++)
            h = fnv1a(h, (unsigned char)((f >> (8 * i)) & 255));
    return h;
}

void play_replay_headless(const replay &rec, const std::string &frames_folder,
                          const std::vector<long> &keep, headless_run *out)
{
    using clock = std::chrono::steady_clock;
    *out = headless_run();

    if (!make_headless_game())
        return;
    std::srand(rec.seed);
    current_level = rec.start_level;
    use_replay_input(&rec);
    clock::time_point start = clock::now();
    beginlevel(current_level, 0);

    size_t next_keep = 0;
    while (true) {
        clock::time_point pass_start = clock::now();
        long first_tick = replay_tick_number();
        if (!take_pass_input())
            break;
        compose_pass();
        double us = std::chrono::duration<double, std::micro>(clock::now() - pass_start).count();
        out->pass_us.push_back(us);
        out->pass_first_tick.push_back(first_tick);
        out->frame_hashes.push_back(frame_hash(active_page));
        long pass = replay_pass_number();
        // The frames asked for are the run's output: the run ends at the
        // first that cannot be written.
        if (!frames_folder.empty() && !write_replay_frame(frames_folder, pass, active_page)) {
            end_pass_input();
            break;
        }
        while (next_keep < keep.size() && keep[next_keep] < pass)
            next_keep++;
        if (next_keep < keep.size() && keep[next_keep] == pass) {
            BITMAP *copy = create_bitmap(FRAME_W, FRAME_H);
            if (copy)
                blit(active_page, copy, 0, 0, 0, 0, FRAME_W, FRAME_H);
            out->kept.push_back(copy);
            next_keep++;
        }
        end_pass_input();
    }
    out->seconds = std::chrono::duration<double>(clock::now() - start).count();
    out->ticks = replay_tick_number();

    release_game_records();
    reset_input();
}

int run_timedemo(const std::string &file, const replay &rec, const std::string &frames_folder)
{
    headless_run run;
    play_replay_headless(rec, frames_folder, {}, &run);
    if (frames_failed())
        return 3;  // EXIT_OUTPUT_FAILED: the failure has been said
    if (run.frame_hashes.empty()) {
        std::fprintf(stderr, "timedemo %s: no pass was played\n", file.c_str());
        return 1;
    }
    std::vector<double> sorted = run.pass_us;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double us : sorted)
        total += us;
    size_t p99 = (sorted.size() * 99 + 99) / 100;  // the 99th percentile, rounded up
    if (p99 > 0)
        p99--;
    std::fprintf(stderr,
                 "timedemo %s: %zu passes, %ld ticks, %.3f s, %.1f us per pass (99th percentile %.1f us), "
                 "frames %016llx\n",
                 file.c_str(), run.frame_hashes.size(), run.ticks, run.seconds, total / sorted.size(),
                 sorted[p99], hash_of_frames(run.frame_hashes));
    return 0;
}
