// The headless replay: start values, the replay's seed and start level, then
// every recorded pass composed in memory, timed and hashed.
#include "game/timedemo.h"

#include <allegro.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "state/state.h"
#include "base/console.h"
#include "base/fnv1a.h"
#include "base/random.h"
#include "base/stop.h"
#include "record/input.h"
#include "levels/catalogue.h"
#include "game/frames.h"
#include "game/pass.h"
#include "game/resources.h"
#include "game/screenshots.h"

// Each pixel adds three bytes in the order red, green, blue, unpacked at the bitmap's own colour
// depth rather than the current screen mode's. A null frame hashes to the bare start value, the
// same as one with no pixels.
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

// The hash of a run so far, with one more frame's hash.
static unsigned long long with_frame(unsigned long long h, unsigned long long frame)
{
    // Lowest byte first, taken by shifts, so the run's hash doesn't depend on the machine's byte
    // order.
    for (int i = 0; i < 8; i++)
        h = fnv1a(h, (unsigned char)((frame >> (8 * i)) & 255));
    return h;
}

// Folds the hashes just as keep_pass does, so on the frame_hashes of a run played with every_pass
// it gives that run's frames value.
unsigned long long hash_of_frames(const std::vector<unsigned long long> &frames)
{
    unsigned long long h = FNV1A_START;
    for (unsigned long long f : frames)
        h = with_frame(h, f);
    return h;
}

// The pass times' buckets (timedemo.h): a thousandth apart from 0.01 us.
static const double BUCKET_FIRST_US = 0.01, BUCKET_RATIO = 1.001;

static size_t time_bucket(double us)
{
    // Written as a negation so that NaN lands in bucket 0 too, along with zero, whose logarithm
    // has no finite value.
    if (!(us > BUCKET_FIRST_US))
        return 0;
    double k = std::log(us / BUCKET_FIRST_US) / std::log(BUCKET_RATIO);
    // For 1 us, ln(100) / ln(1.001) is about 4607.5, so bucket 4607. The limit is tested on the
    // double, before the cast, so a huge time can't overflow the index.
    return k >= PASS_TIME_BUCKETS - 1 ? PASS_TIME_BUCKETS - 1 : (size_t)k;
}

double pass_time_percentile(const headless_run &run, int p)
{
    // The rank of the p-th percentile, rounded up, counted from 1.
    long rank = (run.passes * p + 99) / 100;
    // 250 passes at p = 99 give (24750 + 99) / 100 = rank 248. With no passes the rank would be 0,
    // which the first empty bucket would already satisfy; raised to 1, it lets the loop run out
    // and 0 be returned.
    if (rank < 1)
        rank = 1;
    long seen = 0;
    for (size_t k = 0; k < run.time_buckets.size(); k++) {
        seen += run.time_buckets[k];
        if (seen >= rank)
            return BUCKET_FIRST_US * std::pow(BUCKET_RATIO, (double)(k + 1));
    }
    return 0.0;
}

// The frame of one pass, as the run keeps it.
static void keep_pass(headless_run *out, double us, long first_tick, bool every_pass)
{
    unsigned long long hash = frame_hash(active_page);
    out->passes++;
    out->frames = with_frame(out->frames, hash);
    out->total_us += us;
    // Needs time_buckets already sized to PASS_TIME_BUCKETS, as play_replay_headless does before
    // its first pass.
    out->time_buckets[time_bucket(us)]++;
    if (every_pass) {
        out->pass_us.push_back(us);
        out->pass_first_tick.push_back(first_tick);
        out->frame_hashes.push_back(hash);
    }
}

// The list keep must be in ascending order, because it is walked once alongside the passes.
void play_replay_headless(const replay &rec, const std::string &frames_folder, const std::vector<long> &keep,
                          bool every_pass, headless_run *out)
{
    using clock = std::chrono::steady_clock;
    *out = headless_run();
    out->frames = FNV1A_START;
    out->time_buckets.assign(PASS_TIME_BUCKETS, 0);

    if (!make_headless_game())
        return;
    // Seed, level and input source are set before the level starts, so that the ticks draw the
    // same random numbers as the recording.
    seed_game_random(rec.seed);
    current_level = rec.start_level;
    use_replay_input(&rec);
    // The run's seconds include loading the level and hashing or writing frames; total_us counts
    // the passes' own work alone.
    clock::time_point start = clock::now();
    beginlevel(current_level, 0);

    size_t next_keep = 0;
    while (true) {
        if (stop_requested()) {
            out->stopped = true;
            break;
        }
        clock::time_point pass_start = clock::now();
        long first_tick = replay_tick_number();
        if (!take_pass_input())
            break;
        compose_pass();
        // The clock is read while the arguments are evaluated, before keep_pass hashes the frame,
        // so hashing stays out of the pass's time.
        keep_pass(out, std::chrono::duration<double, std::micro>(clock::now() - pass_start).count(), first_tick,
                  every_pass);
        long pass = replay_pass_number();
        // The frames asked for are the run's output: the run ends at the
        // first that cannot be written.
        if (!frames_folder.empty() && !write_replay_frame(frames_folder, pass, active_page)) {
            end_pass_input();
            break;
        }
        // With keep = {3, 3, 7}, pass 3 is copied once, the second 3 is skipped at pass 4, and 7
        // waits its turn.
        while (next_keep < keep.size() && keep[next_keep] < pass)
            next_keep++;
        if (next_keep < keep.size() && keep[next_keep] == pass) {
            BITMAP *copy = create_bitmap(FRAME_W, FRAME_H);
            if (copy)
                blit(active_page, copy, 0, 0, 0, 0, FRAME_W, FRAME_H);
            // A copy that found no memory is kept as null, so the later copies don't shift into
            // its place.
            out->kept.push_back(copy);
            next_keep++;
        }
        end_pass_input();
    }
    out->seconds = std::chrono::duration<double>(clock::now() - start).count();
    // Read before reset_input below clears the replay's state.
    out->ticks = replay_tick_number();

    release_game_resources();
    reset_input();
}

timedemo_outcome run_timedemo(const std::string &file, const replay &rec, const std::string &frames_folder)
{
    headless_run run;
    play_replay_headless(rec, frames_folder, {}, false, &run);
    if (frames_failed())
        return TIMEDEMO_OUTPUT_FAILED;  // said where it failed
    if (run.passes > 0)
        std::fprintf(stderr,
                     "timedemo %s: %ld passes, %ld ticks, %.3f s, %.1f us per pass (99th percentile %.1f us), "
                     "frames %016llx\n",
                     printable(file).c_str(), run.passes, run.ticks, run.seconds, run.total_us / (double)run.passes,
                     pass_time_percentile(run, 99), run.frames);
    // Tested before the count of passes, so a stop ahead of the first pass isn't reported as a
    // replay with nothing to play.
    if (run.stopped)
        return TIMEDEMO_STOPPED;
    if (run.passes == 0) {
        std::fprintf(stderr, "timedemo %s: no pass was played\n", printable(file).c_str());
        return TIMEDEMO_NOTHING_PLAYED;
    }
    // Fewer passes than the check found: the file changed while it was
    // played (the input said how).
    return run.passes < rec.passes ? TIMEDEMO_CHANGED : TIMEDEMO_PLAYED;
}
