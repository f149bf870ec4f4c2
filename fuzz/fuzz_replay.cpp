// fuzz_replay: the replay file.  Owns open_replay (src/state: the checks of
// a whole replay file, read as a stream, in a file and in memory), the
// replay played back through the game's input one pass at a time (every
// pass, tick and camera picture as --replay takes them), and the writing of
// a replay: a file read back and written again is the same file.
//
// Input: a replay file, as it is.
#include "common.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/state.h"
#include "platform/capture.h"
#include "record/input.h"
#include "record/replay.h"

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
// ticks, and in the camera program its picture, each the one a reader of its
// own reads (the picture rebuilt from its runs; the same picture rebuilt
// from its runs made anew).
static void play_back(const replay &rec)
{
    static unsigned char again[CAMERA_BYTES];
    std::vector<unsigned char> runs;
    replay_reader own;
    start_reading_replay(&own, &rec);
    replay_pass p;
    std::string error;
    use_replay_input(&rec);
    long pass = 0, ticks = 0, pictures_checked = 0;
    while (take_pass_input()) {
        FUZZ_CHECK(read_replay_pass(&own, &p, &error) == REPLAY_READ_PASS);
        FUZZ_CHECK(replay_pass_number() == pass);
        int n = pass_ticks(0);
        FUZZ_CHECK(n == (int)p.ticks.size() && n <= MAX_PASS_TICKS);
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
    FUZZ_CHECK(read_replay_pass(&own, &p, &error) == REPLAY_READ_END);
    FUZZ_CHECK(pass == rec.passes && ticks == rec.ticks && replay_tick_number() == ticks);
    reset_input();
}

// Written again: the game files, every whole pass and an end (nothing when
// there was no pass).
static std::vector<uint8_t> written_again(const replay &rec)
{
    const std::string copy = scratch_path("copy.glr");
    std::remove(copy.c_str());
    replay_writer w;
    std::string error;
    FUZZ_CHECK(start_replay(&w, copy.c_str(), rec.program, rec.start_level, rec.seed, rec.data_files, true, &error));
    replay_reader r;
    start_reading_replay(&r, &rec);
    replay_pass p;
    while (read_replay_pass(&r, &p, &error) == REPLAY_READ_PASS)
        write_replay_pass(&w, p);
    FUZZ_CHECK(finish_replay(&w));
    std::FILE *kept = std::fopen(copy.c_str(), "rb");
    if (!kept)
        return {};
    std::fclose(kept);
    return file_bytes(copy);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reset_game_state();
    const std::string path = write_scratch("input.glr", data, size);
    replay rec;
    std::string error;
    if (!open_replay(path.c_str(), &rec, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(rec.version >= 1 && rec.version <= REPLAY_VERSION && rec.start_level >= 1 && rec.start_level <= 6);
    FUZZ_CHECK(rec.passes > 0 || !rec.cut_short);
    FUZZ_CHECK(rec.first_pass <= rec.passes_end && rec.passes_end <= (long long)size);
    play_back(rec);

    // The same bytes in memory read the same.
    replay in_memory;
    FUZZ_CHECK(open_replay_bytes(std::vector<unsigned char>(data, data + size), "input", &in_memory, &error));
    FUZZ_CHECK(in_memory.passes == rec.passes && in_memory.ticks == rec.ticks && in_memory.cut_short == rec.cut_short &&
               in_memory.data_files.size() == rec.data_files.size());

    // The format has one spelling for each replay: written again, a replay
    // is the input byte for byte, up to the end of its last whole pass, then
    // its end; a format 1 replay comes back in format 2, without game files.
    // A replay of no pass is not written at all.
    std::vector<uint8_t> expected;
    if (rec.version == 1) {
        expected.assign(data, data + 20);
        expected[8] = REPLAY_VERSION;
        expected.insert(expected.end(), {'D', 0, 0});
    } else {
        expected.assign(data, data + rec.first_pass);
    }
    expected.insert(expected.end(), data + rec.first_pass, data + rec.passes_end);
    expected.push_back('E');
    for (unsigned long v : {(unsigned long)rec.passes, (unsigned long)rec.ticks})
        for (int i = 0; i < 4; i++)
            expected.push_back((uint8_t)((v >> (8 * i)) & 255));
    FUZZ_CHECK(written_again(rec) == (rec.passes > 0 ? expected : std::vector<uint8_t>()));
    return 0;
}
