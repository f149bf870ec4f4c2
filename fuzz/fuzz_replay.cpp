// fuzz_replay: the replay file.  Owns read_replay (src/state: the checks of
// a whole replay file), the replay played back through the game's input
// (every pass, tick and camera picture as --replay takes them), and the
// writing of a replay: a file read back and written again is the same file.
//
// Input: a replay file, as it is.
#include "common.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/input.h"
#include "state/replay.h"
#include "state/state.h"

static std::vector<uint8_t> file_bytes(const std::string &path)
{
    std::vector<uint8_t> out;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    int c;
    while ((c = std::fgetc(f)) != EOF)
        out.push_back((uint8_t)c);
    std::fclose(f);
    return out;
}

// Played back as game_main's replay loop takes it: the pass's keys, its
// ticks, and in the camera program its picture, which must be the pass's own
// (rebuilt runs; the same picture rebuilt from its runs made anew).
static void play_back(const replay &rec)
{
    static unsigned char again[CAMERA_BYTES];
    std::vector<unsigned char> runs;
    use_replay_input(&rec);
    long pass = 0, ticks = 0, pictures_checked = 0;
    while (take_pass_input()) {
        const replay_pass &p = rec.passes[(size_t)pass];
        FUZZ_CHECK(replay_pass_number() == pass);
        int n = pass_ticks(0);
        FUZZ_CHECK(n == (int)p.ticks.size());
        for (int t = 0; t < n; t++) {
            take_tick_input();
            FUZZ_CHECK(input_key_q() == (p.ticks[(size_t)t].key_q != 0));
            FUZZ_CHECK(input_pointer_x() == p.ticks[(size_t)t].pointer_x);
            FUZZ_CHECK(input_pointer_y() == p.ticks[(size_t)t].pointer_y);
            FUZZ_CHECK(input_buttons() == p.ticks[(size_t)t].buttons);
        }
        ticks += n;
        FUZZ_CHECK(input_key_s() == ((p.keys & REPLAY_KEY_S) != 0));
        if (rec.program == REPLAY_CAMERA_PROGRAM) {
            const unsigned char *picture = take_camera_input(nullptr);
            FUZZ_CHECK((picture != nullptr) == ((p.keys & REPLAY_PICTURE) != 0));
            // The first pictures only: thousands of tiny pictured passes
            // would make one input take seconds.
            if (picture && pictures_checked++ < 32) {
                encode_replay_picture(picture, &runs);
                replay_pass made = p;
                made.picture = runs;
                FUZZ_CHECK(replay_picture(made, again));
                FUZZ_CHECK(std::memcmp(picture, again, CAMERA_BYTES) == 0);
            }
        }
        end_pass_input();
        pass++;
    }
    FUZZ_CHECK(pass == (long)rec.passes.size() && ticks == rec.ticks && replay_tick_number() == ticks);
    reset_input();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reset_game_state();
    const std::string path = write_scratch("input.glr", data, size);
    replay rec;
    std::string error;
    if (!read_replay(path.c_str(), &rec, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(rec.version == REPLAY_VERSION && rec.start_level >= 1 && rec.start_level <= 6);
    play_back(rec);

    // The format has one spelling for each replay: written again, it is the
    // input byte for byte.
    const std::string copy = scratch_path("copy.glr");
    replay_writer w;
    FUZZ_CHECK(start_replay(&w, copy.c_str(), rec.program, rec.start_level, rec.seed, &error));
    for (const replay_pass &p : rec.passes)
        write_replay_pass(&w, p);
    FUZZ_CHECK(finish_replay(&w));
    std::vector<uint8_t> written = file_bytes(copy);
    FUZZ_CHECK(written.size() == size && (size == 0 || std::memcmp(written.data(), data, size) == 0));
    return 0;
}
