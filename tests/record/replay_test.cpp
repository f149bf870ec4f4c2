// Reading the replay file: what is written is read back exactly, for both
// programs and both formats (what the finder makes of a kept camera picture
// is the game's, tests/game/replayed_picture_test); a file cut anywhere
// plays its whole passes, one damaged anywhere is refused with its reason,
// and what is no file is refused at once; a long replay is read in the
// memory of one pass, and one that changes while it is played stops there.
// The same cases run on Windows, with its own kind of what is no file (a
// device named NUL) for the FIFO and the devices of POSIX systems.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "state/state.h"
#include "base/stop.h"
#include "platform/capture.h"
#include "record/camera_pictures.h"
#include "record/replay.h"
#include "support/file_bytes.h"
#include "support/heap_count.h"
#include "support/scratch.h"

namespace {

// The files of these tests, in the program's scratch folder.
std::string scratch(const char *name)
{
    enter_scratch_folder();
    return name;
}

std::vector<unsigned char> slurp(const std::string &file)
{
    std::string b = read_bytes(file);
    return std::vector<unsigned char>(b.begin(), b.end());
}

void spill(const std::string &file, const std::vector<unsigned char> &b)
{
    ASSERT_EQ(write_bytes(file, std::string(b.begin(), b.end())), 0) << file;
}

// The file cut (or made longer, with zeros) to size bytes.
void resize(const std::string &file, unsigned long long size)
{
    std::error_code failed;
    std::filesystem::resize_file(std::filesystem::u8path(file), size, failed);
    ASSERT_FALSE(failed) << file << ": " << failed.message();
}

std::vector<replay_pass> random_passes(std::mt19937 &rng, int program, int count)
{
    std::vector<replay_pass> passes(count);
    for (replay_pass &p : passes) {
        p.keys = (int)(rng() % 8);
        int ticks = (int)(rng() % 4 == 0 ? rng() % (MAX_PASS_TICKS + 1) : rng() % 3);
        for (int t = 0; t < ticks; t++) {
            replay_tick tick{};
            if (program == REPLAY_MOUSE_PROGRAM) {
                tick.pointer_x = (int)(rng() % 1300) - 10;
                tick.pointer_y = (int)(rng() % 1000) - 10;
                tick.buttons = (int)(rng() % 4);
            }
            tick.key_q = (int)(rng() % 2);
            p.ticks.push_back(tick);
        }
        if (program == REPLAY_CAMERA_PROGRAM && rng() % 3 != 0) {
            std::vector<unsigned char> pic(CAMERA_BYTES);
            random_camera_picture(rng, pic.data());
            p.keys |= REPLAY_PICTURE;
            encode_replay_picture(pic.data(), &p.picture);
        }
    }
    return passes;
}

// The same replay in format 1: no list of game files.
std::vector<unsigned char> format_one(std::vector<unsigned char> b)
{
    b[8] = 1;
    b.erase(b.begin() + 20, b.begin() + 23);  // 'D' and a count of 0
    return b;
}

// Every pass of an opened replay, read as playing reads them.
std::vector<replay_pass> passes_of(const replay &rec)
{
    std::vector<replay_pass> out;
    replay_reader r;
    start_reading_replay(&r, &rec);
    replay_pass p;
    std::string error;
    replay_read got;
    while ((got = read_replay_pass(&r, &p, &error)) == REPLAY_READ_PASS)
        out.push_back(p);
    EXPECT_EQ(got, REPLAY_READ_END) << error;
    return out;
}

void expect_same_passes(const std::vector<replay_pass> &got, const std::vector<replay_pass> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        const replay_pass &a = want[i], &b = got[i];
        EXPECT_EQ(a.keys, b.keys) << i;
        ASSERT_EQ(a.ticks.size(), b.ticks.size()) << i;
        for (size_t t = 0; t < a.ticks.size(); t++) {
            EXPECT_EQ(a.ticks[t].pointer_x, b.ticks[t].pointer_x);
            EXPECT_EQ(a.ticks[t].pointer_y, b.ticks[t].pointer_y);
            EXPECT_EQ(a.ticks[t].buttons, b.ticks[t].buttons);
            EXPECT_EQ(a.ticks[t].key_q, b.ticks[t].key_q);
        }
        EXPECT_EQ(a.picture, b.picture) << i;
    }
}

long ticks_of(const std::vector<replay_pass> &passes)
{
    long ticks = 0;
    for (const replay_pass &p : passes)
        ticks += (long)p.ticks.size();
    return ticks;
}

const std::vector<replay_data_file> some_files = {
    {"sprite_b.bmp", 1234, 0x0123456789abcdefULL},
    {"font.bmp", 99, 5},
    {"level1_b.bmp", REPLAY_FILE_MISSING, 0},
};

TEST(Replay, WhatIsWrittenIsReadBackForBothProgramsAndFormats)
{
    std::mt19937 rng(42);
    for (int program : {REPLAY_MOUSE_PROGRAM, REPLAY_CAMERA_PROGRAM})
        for (int format : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "program " << program << ", format " << format);
            std::vector<replay_pass> passes = random_passes(rng, program, 300);
            std::string file = scratch("round.glr");
            replay_writer w;
            std::string error;
            ASSERT_TRUE(start_replay(&w, file.c_str(), program, 4, 987654321u, some_files, true, &error)) << error;
            for (const replay_pass &p : passes)
                write_replay_pass(&w, p);
            ASSERT_TRUE(finish_replay(&w));
            if (format == 1)
                spill(file, format_one(replay_bytes(program, 4, 987654321u, {}, passes)));

            replay rec;
            ASSERT_TRUE(open_replay(file.c_str(), &rec, &error)) << error;
            EXPECT_EQ(rec.version, format);
            EXPECT_EQ(rec.program, program);
            EXPECT_EQ(rec.start_level, 4);
            EXPECT_EQ(rec.seed, 987654321u);
            EXPECT_FALSE(rec.cut_short);
            EXPECT_EQ(rec.passes, (long)passes.size());
            EXPECT_EQ(rec.ticks, ticks_of(passes));
            // The game files, named once each, in order.
            if (format == 2) {
                ASSERT_EQ(rec.data_files.size(), 3u);
                EXPECT_EQ(rec.data_files[0].name, "font.bmp");
                EXPECT_EQ(rec.data_files[1].name, "level1_b.bmp");
                EXPECT_EQ(rec.data_files[1].size, REPLAY_FILE_MISSING);
                EXPECT_EQ(rec.data_files[2].name, "sprite_b.bmp");
                EXPECT_EQ(rec.data_files[2].size, 1234u);
                EXPECT_EQ(rec.data_files[2].hash, 0x0123456789abcdefULL);
            } else {
                EXPECT_TRUE(rec.data_files.empty());
            }
            // Played twice, by one reader after the other.
            for (int round = 0; round < 2; round++)
                expect_same_passes(passes_of(rec), passes);
            // The same bytes in memory are the same replay.
            replay held;
            ASSERT_TRUE(open_replay_bytes(slurp(file), "held", &held, &error)) << error;
            EXPECT_EQ(held.passes, rec.passes);
            expect_same_passes(passes_of(held), passes);
            std::remove(file.c_str());
        }
}

// A replay cut anywhere after its first whole pass plays its whole passes;
// cut before, it is refused, saying so.
TEST(Replay, ACutReplayPlaysItsWholePasses)
{
    std::mt19937 rng(3);
    for (int program : {REPLAY_MOUSE_PROGRAM, REPLAY_CAMERA_PROGRAM}) {
        SCOPED_TRACE(program);
        const std::vector<replay_pass> passes = random_passes(rng, program, 12);
        const std::vector<unsigned char> whole = replay_bytes(program, 1, 5u, some_files, passes);
        // Where each pass ends.
        std::vector<size_t> ends;
        for (size_t n = 1; n <= passes.size(); n++) {
            const std::vector<replay_pass> first(passes.begin(), passes.begin() + (long)n);
            ends.push_back(replay_bytes(program, 1, 5u, some_files, first).size() - 9);
        }
        for (size_t n = 0; n < whole.size(); n++) {
            SCOPED_TRACE(n);
            const std::vector<unsigned char> cut(whole.begin(), whole.begin() + (long)n);
            replay rec;
            std::string error;
            size_t played = 0;
            while (played < ends.size() && ends[played] <= n)
                played++;
            if (played == 0) {
                ASSERT_FALSE(open_replay_bytes(cut, "cut", &rec, &error));
                EXPECT_TRUE(error.find("truncated: ") == 0 || error.find("not a glowmites replay") != std::string::npos)
                    << error;
                continue;
            }
            ASSERT_TRUE(open_replay_bytes(cut, "cut", &rec, &error)) << error;
            EXPECT_TRUE(rec.cut_short);
            EXPECT_EQ(rec.passes, (long)played);
            EXPECT_EQ(rec.passes_end, (long long)ends[played - 1]);
            expect_same_passes(passes_of(rec), {passes.begin(), passes.begin() + (long)played});
        }
    }
}

// A damaged byte anywhere: refused, never read past.
TEST(Replay, ADamagedReplayIsRefusedWithItsReason)
{
    using bytes = std::vector<unsigned char>;
    // Mouse: the header, two game files "a.bmp" and "b.bmp" (entries at 23
    // and 45), one pass of one tick at 67, the end at 78.
    replay_pass one;
    one.keys = REPLAY_KEY_S;
    one.ticks.push_back(replay_tick{10, 20, 1, 0});
    const bytes mouse = replay_bytes(REPLAY_MOUSE_PROGRAM, 1, 5u, {{"a.bmp", 1, 2}, {"b.bmp", 3, 4}}, {one});
    ASSERT_EQ(mouse.size(), 87u);
    // Camera: the header, no game files, one pass of one tick and a picture
    // of one run of one pixel, the end.
    replay_pass pictured;
    pictured.keys = REPLAY_PICTURE;
    pictured.ticks.push_back(replay_tick{0, 0, 0, 1});
    pictured.picture = {1, 0, 7, 9, 1, 200};
    const bytes camera = replay_bytes(REPLAY_CAMERA_PROGRAM, 1, 5u, {}, {pictured});
    ASSERT_EQ(camera.size(), 45u);
    // Byte at (counted from the end when negative) becomes value; a value
    // of -1 is a byte more at the end.
    const struct {
        const bytes *good;
        long at;
        int value;
        const char *reason;
    } cases[] = {
        {&mouse, 8, 3, "made by a newer glowmites"},
        {&mouse, 8, 0, "damaged: format 0"},
        {&mouse, 10, 9, "damaged: unknown program"},
        {&mouse, 11, 7, "damaged: start level"},
        {&mouse, 16, 1, "damaged: reserved header bytes"},
        {&mouse, 0, 'X', "not a glowmites replay"},
        {&mouse, 0, -1, "damaged: data after its end"},
        {&mouse, 20, 'P', "damaged: no list of game files at byte 20"},
        {&mouse, 22, 0x20, "damaged: more than 4096 game files"},
        {&mouse, 25, '/', "damaged: a game file's name that is no plain file name at byte 23"},
        {&mouse, 24, '.', "damaged: a game file's name"},
        {&mouse, 23, 0, "damaged: a game file's name"},
        {&mouse, 46, 'a', "damaged: game files out of order at byte 45"},
        {&mouse, 67, 'Z', "damaged: not a pass at byte 67"},
        {&mouse, 68, 0x40, "damaged: unknown keys"},
        {&mouse, 68, REPLAY_PICTURE | REPLAY_KEY_S, "damaged: a camera picture"},
        {&mouse, 77, 0x10, "damaged: unknown buttons at byte 77"},
        {&mouse, -8, 5, "damaged: counts of its end"},
        {&mouse, 69, MAX_PASS_TICKS + 1, "damaged: a pass of 31 ticks (at most 30)"},
        {&mouse, 72, 0xff, "damaged: a pass of 4278190081 ticks"},
        {&camera, -13, CAMERA_H, "damaged: a picture run outside"},
        {&camera, -11, 0, "damaged: a picture run outside"},
        {&camera, -10, 49, "damaged: a picture pixel too dark"},
        {&camera, -16, 1, "damaged: unknown tick keys"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        bytes b = *c.good;
        if (c.value < 0)
            b.push_back(0);
        else
            b[(size_t)(c.at < 0 ? (long)b.size() + c.at : c.at)] = (unsigned char)c.value;
        replay rec;
        std::string error;
        EXPECT_FALSE(open_replay_bytes(b, "bad", &rec, &error));
        EXPECT_EQ(error.find(c.reason), 0u) << error;
    }
    // Every header byte changed every way: refused or read, never more.
    std::mt19937 rng(9);
    const bytes long_one =
        replay_bytes(REPLAY_CAMERA_PROGRAM, 1, 5u, some_files, random_passes(rng, REPLAY_CAMERA_PROGRAM, 12));
    for (size_t at = 0; at < 40; at++)
        for (int v : {0, 1, 2, 7, 0x7f, 0x80, 0xff}) {
            bytes b = long_one;
            b[at] = (unsigned char)v;
            replay rec;
            std::string error;
            if (open_replay_bytes(b, "changed", &rec, &error))
                passes_of(rec);
        }
}

// What is no file is refused at once, a FIFO without waiting for a writer.
TEST(Replay, WhatIsNoReplayFileIsRefusedAtOnce)
{
    std::string folder = scratch("folder.glr"), empty = scratch("empty.glr");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    spill(empty, {});
#ifndef _WIN32
    std::string fifo = scratch("fifo.glr");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
    const struct {
        std::string file;
        const char *reason;
    } cases[] = {
        {folder, "it is a folder, not a file"},
        {empty, "the file is empty: not a glowmites replay"},
        {scratch("nothing.glr"), "missing"},
#ifdef _WIN32
        {"NUL", "it is a device, not a file"},  // Windows' /dev/null, a name in every folder
#else
        {fifo, "it is a FIFO, not a file"},
        {"/dev/null", "it is a device, not a file"},
        {"/proc/self/cmdline", "not a glowmites replay"},  // a size of 0, and bytes all the same
#endif
    };
    for (const auto &c : cases) {
        replay rec;
        std::string error;
        EXPECT_FALSE(open_replay(c.file.c_str(), &rec, &error)) << c.file;
        EXPECT_EQ(error, c.reason) << c.file;
    }
#ifndef _WIN32
    std::remove(fifo.c_str());
#endif
    std::filesystem::remove(folder);
    std::remove(empty.c_str());
}

// Many passes of 1 tick, well beyond what one read of the file takes in.
std::vector<replay_pass> long_play(int count)
{
    std::vector<replay_pass> passes(count);
    for (int i = 0; i < count; i++)
        passes[i].ticks.push_back(replay_tick{i % 640, i % 480, 0, 0});
    return passes;
}

// The file changed between its check and its play: the reader stops where
// it no longer reads as it was checked, and says why.
TEST(Replay, AReplayThatChangesWhileItIsPlayedStopsThere)
{
    const std::string file = scratch("changing.glr");
    const std::vector<unsigned char> whole = replay_bytes(REPLAY_MOUSE_PROGRAM, 1, 5u, {}, long_play(30000));
    const size_t pass_bytes = 11, first = 23;
    const struct {
        const char *what;
        void (*change)(const std::string &file, size_t at);
        const char *reason;
    } cases[] = {
        {"cut", [](const std::string &f, size_t at) { resize(f, at + 5); }, "it now ends after 20000 whole passes"},
        {"damaged",
         [](const std::string &f, size_t at) {
             std::FILE *out = std::fopen(f.c_str(), "r+b");
             ASSERT_TRUE(out);
             std::fseek(out, (long)at, SEEK_SET);
             std::fputc('Z', out);
             std::fclose(out);
         },
         "damaged: not a pass at byte 220023"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        spill(file, whole);
        replay rec;
        std::string error;
        ASSERT_TRUE(open_replay(file.c_str(), &rec, &error)) << error;
        replay_reader r;
        start_reading_replay(&r, &rec);
        replay_pass p;
        ASSERT_EQ(read_replay_pass(&r, &p, &error), REPLAY_READ_PASS);
        c.change(file, first + 20000 * pass_bytes);
        long read = 1;
        replay_read got;
        while ((got = read_replay_pass(&r, &p, &error)) == REPLAY_READ_PASS)
            read++;
        EXPECT_EQ(got, REPLAY_READ_FAILED);
        EXPECT_EQ(read, 20000);
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(read_replay_pass(&r, &p, &error), REPLAY_READ_END) << "said once";
    }
    std::remove(file.c_str());
}

// A replay is read in the memory of one pass, however long it is; one pass
// of more ticks than the game ever runs is refused before any is read.
TEST(Replay, ALongReplayIsReadInTheMemoryOfOnePass)
{
    const std::string file = scratch("long.glr");
    const long count = 3000000;
    {
        // Millions of empty passes, written straight.
        std::vector<unsigned char> b = replay_bytes(REPLAY_MOUSE_PROGRAM, 1, 5u, {}, {});
        b.resize(b.size() - 9);
        const unsigned char empty_pass[6] = {'P', 0, 0, 0, 0, 0};
        for (long i = 0; i < count; i++)
            b.insert(b.end(), empty_pass, empty_pass + 6);
        b.push_back('E');
        for (int i = 0; i < 4; i++)
            b.push_back((unsigned char)((count >> (8 * i)) & 255));
        b.insert(b.end(), 4, 0);  // no ticks
        spill(file, b);
    }
    const long before = heap_bytes_in_use();
    replay rec;
    std::string error;
    ASSERT_TRUE(open_replay(file.c_str(), &rec, &error)) << error;
    EXPECT_EQ(rec.passes, count);
    EXPECT_LT(heap_bytes_in_use() - before, 1L << 20) << "what the check keeps";
    replay_reader r;
    start_reading_replay(&r, &rec);
    replay_pass p;
    long read = 0, most = 0;
    while (read_replay_pass(&r, &p, &error) == REPLAY_READ_PASS)
        if (++read % 500000 == 0)
            most = std::max(most, heap_bytes_in_use() - before);
    EXPECT_EQ(read, count);
    EXPECT_LT(most, 1L << 20) << "what playing keeps";

    // One camera pass claiming 200 million ticks, in a sparse file of 200 MB.
    std::vector<unsigned char> b = replay_bytes(REPLAY_CAMERA_PROGRAM, 1, 5u, {}, {});
    b.resize(b.size() - 9);
    const unsigned char huge_pass[6] = {'P', 0, 0x00, 0xc2, 0xeb, 0x0b};  // 200,000,000
    b.insert(b.end(), huge_pass, huge_pass + 6);
    spill(file, b);
    resize(file, 200ULL * 1000 * 1000);
    EXPECT_FALSE(open_replay(file.c_str(), &rec, &error));
    EXPECT_EQ(error, "damaged: a pass of 200000000 ticks (at most 30) at byte 25");
    std::remove(file.c_str());
}

// A request to stop (a signal) ends the check of a replay at once, saying
// nothing: the game ends.
TEST(Replay, AStopRequestEndsTheCheck)
{
    const std::vector<unsigned char> b = replay_bytes(REPLAY_MOUSE_PROGRAM, 1, 5u, {}, long_play(10));
    replay rec;
    std::string error = "before";
    request_stop(SIGINT);
    EXPECT_FALSE(open_replay_bytes(b, "stopped", &rec, &error));
    EXPECT_EQ(error, "");
    reset_stop();
    EXPECT_TRUE(open_replay_bytes(b, "played", &rec, &error)) << error;
}

TEST(Replay, GameFilesThatDifferAreNamed)
{
    const replay_data_file a{"a.bmp", 10, 1}, b{"b.bmp", 20, 2}, c{"c.bmp", 30, 3};
    const replay_data_file a_changed{"a.bmp", 10, 9}, a_longer{"a.bmp", 11, 1},
        a_missing{"a.bmp", REPLAY_FILE_MISSING, 0};
    const struct {
        std::vector<replay_data_file> recorded, now;
        const char *said;
    } cases[] = {
        {{a, b}, {a, b}, ""},
        {{}, {a, b}, ""},  // recorded without a fingerprint: nothing to compare
        {{a, b}, {a_changed, b}, "a.bmp differs"},
        {{a, b}, {a_longer, b}, "a.bmp differs"},
        {{a, b}, {a_missing, b}, "a.bmp is missing"},
        {{a_missing, b}, {a, b}, "a.bmp was missing when recorded"},
        {{a_missing, b}, {a_missing, b}, ""},
        {{a, b, c}, {a, b}, "c.bmp is not read by this game"},
        {{a, b}, {a, b, c}, "c.bmp was not recorded"},
        {{a, b, c}, {a_changed, c}, "a.bmp differs, b.bmp is not read by this game"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replay_data_differences(c.recorded, c.now), c.said);
}

}  // namespace
