// The replay file: what is written is read back exactly, for both programs;
// a camera picture kept as its bright pixels gives the candle finder the very
// same pointer, flame size and preview as the picture itself; and a file cut
// anywhere, or damaged anywhere in its header, is refused without reading
// past what was checked.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "state/replay.h"
#include "state/state.h"
#include "support/file_bytes.h"
#include "support/headless.h"
#include "support/scratch.h"

namespace {

// The files of these tests, in the program's scratch folder.
std::string scratch(const char *name)
{
    // The bare name is returned, so it resolves against the working folder; entering the scratch
    // folder first is what keeps these files out of wherever the program was started.
    enter_scratch_folder();
    return name;
}

// Bytes come back unsigned so that the tests can overwrite them with values such as 0xff without
// sign trouble.
std::vector<unsigned char> slurp(const std::string &file)
{
    std::string b = read_bytes(file);
    return std::vector<unsigned char>(b.begin(), b.end());
}

void spill(const std::string &file, const std::vector<unsigned char> &b)
{
    // ASSERT_EQ in a helper returns from the helper only: the failure is recorded, but the calling
    // test carries on and reads whatever file is there.
    ASSERT_EQ(write_bytes(file, std::string(b.begin(), b.end())), 0) << file;
}

// A camera picture: dark noise with a few bright blobs, some in the rows the
// finder ignores.
void random_picture(std::mt19937 &rng, unsigned char *pic)
{
    // Noise runs from 0 to 179 and blob bytes from 150 to 255, so the two ranges overlap and
    // brightness alone does not tell a blob from its surroundings.
    for (int i = 0; i < CAMERA_BYTES; i++)
        pic[i] = (unsigned char)(rng() % 180);
    // Zero to three blobs, so some pictures hold nothing but noise.
    int blobs = (int)(rng() % 4);
    for (int b = 0; b < blobs; b++) {
        int cx = (int)(rng() % CAMERA_W), cy = (int)(rng() % CAMERA_H), r = 1 + (int)(rng() % 5);
        // Each blob is a square of side 2r + 1, from 3 pixels (r = 1) to 11 (r = 5). Centres may
        // lie on the border, so pixels outside the picture are skipped.
        for (int y = cy - r; y <= cy + r; y++)
            for (int x = cx - r; x <= cx + r; x++)
                if (x >= 0 && y >= 0 && x < CAMERA_W && y < CAMERA_H)
                    for (int k = 0; k < 3; k++)
                        pic[(y * CAMERA_W + x) * 3 + k] = (unsigned char)(150 + rng() % 106);
    }
}

// Builds passes from the caller's generator, so a fixed seed gives the same passes in each run.
// The order of the draws matters: adding or moving one changes all the data after it.
std::vector<replay_pass> random_passes(std::mt19937 &rng, int program, int count)
{
    std::vector<replay_pass> passes(count);
    for (replay_pass &p : passes) {
        // Only the low three bits are drawn here; the picture flag is added below, together with
        // the picture it announces.
        p.keys = (int)(rng() % 8);
        // About one pass in four draws 0 to 39 ticks and the others 0 to 2, so both empty passes
        // and long ones reach the writer.
        int ticks = (int)(rng() % 4 == 0 ? rng() % 40 : rng() % 3);
        for (int t = 0; t < ticks; t++) {
            replay_tick tick{};
            // Only the mouse program gets a pointer and buttons; for the camera program they stay
            // zero from the initialiser. The pointer ranges, -10 to 1289 and -10 to 989, include
            // negative positions, which must survive the file too.
            if (program == REPLAY_MOUSE_PROGRAM) {
                tick.pointer_x = (int)(rng() % 1300) - 10;
                tick.pointer_y = (int)(rng() % 1000) - 10;
                tick.buttons = (int)(rng() % 4);
            }
            tick.key_q = (int)(rng() % 2);
            p.ticks.push_back(tick);
        }
        // About two camera passes in three carry a picture. The others keep an empty one and no
        // flag, so both forms are written.
        if (program == REPLAY_CAMERA_PROGRAM && rng() % 3 != 0) {
            std::vector<unsigned char> pic(CAMERA_BYTES);
            random_picture(rng, pic.data());
            p.keys |= REPLAY_PICTURE;
            encode_replay_picture(pic.data(), &p.picture);
        }
    }
    return passes;
}

TEST(Replay, WhatIsWrittenIsReadBackForBothPrograms)
{
    std::mt19937 rng(42);
    for (int program : {REPLAY_MOUSE_PROGRAM, REPLAY_CAMERA_PROGRAM}) {
        SCOPED_TRACE(program);
        std::vector<replay_pass> passes = random_passes(rng, program, 300);
        std::string file = scratch("round.glr");
        replay_writer w;
        std::string error;
        ASSERT_TRUE(start_replay(&w, file.c_str(), program, 4, 987654321u, &error)) << error;
        for (const replay_pass &p : passes)
            write_replay_pass(&w, p);
        // The end of the file holds counts, and a file without its end is refused, so finishing
        // has to succeed before the file is read.
        ASSERT_TRUE(finish_replay(&w));

        replay rec;
        ASSERT_TRUE(read_replay(file.c_str(), &rec, &error)) << error;
        EXPECT_EQ(rec.version, REPLAY_VERSION);
        EXPECT_EQ(rec.program, program);
        EXPECT_EQ(rec.start_level, 4);
        EXPECT_EQ(rec.seed, 987654321u);
        // Fatal on purpose, like the tick count below: the loops index both sides and would run
        // past the shorter one.
        ASSERT_EQ(rec.passes.size(), passes.size());
        long ticks = 0;
        for (size_t i = 0; i < passes.size(); i++) {
            const replay_pass &a = passes[i], &b = rec.passes[i];
            EXPECT_EQ(a.keys, b.keys) << i;
            ASSERT_EQ(a.ticks.size(), b.ticks.size()) << i;
            for (size_t t = 0; t < a.ticks.size(); t++) {
                EXPECT_EQ(a.ticks[t].pointer_x, b.ticks[t].pointer_x);
                EXPECT_EQ(a.ticks[t].pointer_y, b.ticks[t].pointer_y);
                EXPECT_EQ(a.ticks[t].buttons, b.ticks[t].buttons);
                EXPECT_EQ(a.ticks[t].key_q, b.ticks[t].key_q);
            }
            // Compares the encoded pictures; whether the encoding keeps what the finder needs is
            // the next test's concern.
            EXPECT_EQ(a.picture, b.picture) << i;
            ticks += (long)a.ticks.size();
        }
        // The reader's total must be the sum over all passes, not the count of passes or of the
        // last one's ticks.
        EXPECT_EQ(rec.ticks, ticks);
        std::remove(file.c_str());
    }
}

// Everything the finder does follows from the pixels it keeps: the same
// candle box and size, and the same preview over the frame.
TEST(Replay, AKeptCameraPictureFindsTheSameCandleAndPreview)
{
    start_headless_allegro();
    std::mt19937 rng(7);
    BITMAP *page = create_bitmap(FRAME_W, FRAME_H);
    BITMAP *from_picture = create_bitmap(FRAME_W, FRAME_H);
    std::vector<unsigned char> pic(CAMERA_BYTES), rebuilt(CAMERA_BYTES);
    for (int round = 0; round < 200; round++) {
        random_picture(rng, pic.data());
        if (round == 0)
            std::fill(pic.begin(), pic.end(), 255);  // all white: every run is a whole row
        replay_pass pass;
        pass.keys = REPLAY_PICTURE;
        encode_replay_picture(pic.data(), &pass.picture);
        // The rebuilt buffer is reused from round to round, so bright pixels left over from an
        // earlier picture would show up as a different candle or preview.
        ASSERT_TRUE(replay_picture(pass, rebuilt.data()));

        // The same frame under both searches.
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                putpixel(page, x, y, makecol((x * 7 + round) & 255, (y * 3) & 255, (x + y) & 255));
        // Copied before either search runs: the finder draws its preview into active_page, so both
        // pages must start out identical.
        blit(page, from_picture, 0, 0, 0, 0, FRAME_W, FRAME_H);
        active_page = from_picture;
        scroll = round % 481;
        // The pointer is reset before each search so that the second does not begin from the first
        // one's result.
        fmx = -1.0f;
        fmy = -1.0f;
        find_candle_in(pic.data(), CAMERA_BYTES);
        // The finder answers through globals, so the first results are saved before the second
        // search overwrites them.
        int size = candlesize;
        float px = fmx, py = fmy;
        active_page = page;
        fmx = -1.0f;
        fmy = -1.0f;
        find_candle_in(rebuilt.data(), CAMERA_BYTES);
        EXPECT_EQ(candlesize, size) << round;
        EXPECT_EQ(fmx, px) << round;
        EXPECT_EQ(fmy, py) << round;
        for (int y = 0; y < FRAME_H; y++)
            for (int x = 0; x < FRAME_W; x++)
                ASSERT_EQ(getpixel(page, x, y), getpixel(from_picture, x, y)) << round << " " << x << "," << y;
    }
    // active_page still points at page, so it is cleared before the bitmap is destroyed.
    active_page = nullptr;
    destroy_bitmap(page);
    destroy_bitmap(from_picture);
    reset_game_state();
}

TEST(Replay, ACutOrDamagedFileIsRefusedWithItsReason)
{
    std::mt19937 rng(3);
    std::string file = scratch("whole.glr"), bad = scratch("bad.glr");
    for (int program : {REPLAY_MOUSE_PROGRAM, REPLAY_CAMERA_PROGRAM}) {
        replay_writer w;
        std::string error;
        ASSERT_TRUE(start_replay(&w, file.c_str(), program, 1, 5u, &error));
        // Twelve passes keep the file short: the loop below writes and reads it once for each
        // possible length.
        for (const replay_pass &p : random_passes(rng, program, 12))
            write_replay_pass(&w, p);
        ASSERT_TRUE(finish_replay(&w));
        std::vector<unsigned char> whole = slurp(file);

        // Cut at every length: never accepted, always a reason.
        for (size_t n = 0; n < whole.size(); n++) {
            // Lengths run from 0, an empty file, to one byte short of the whole.
            spill(bad, std::vector<unsigned char>(whole.begin(), whole.begin() + (long)n));
            replay rec;
            ASSERT_FALSE(read_replay(bad.c_str(), &rec, &error)) << n;
            EXPECT_TRUE(error.find("truncated") == 0 || error.find("not a glowmites replay") != std::string::npos ||
                        error.find("damaged") == 0)
                << n << ": " << error;
        }
        // Every header byte changed: refused or read, never more.
        for (size_t at = 0; at < 20; at++)
            for (int v : {0, 1, 2, 7, 0x7f, 0x80, 0xff}) {
                std::vector<unsigned char> b = whole;
                b[at] = (unsigned char)v;
                spill(bad, b);
                replay rec;
                // The result is deliberately not checked, since a changed byte may still make a
                // legal header; what matters is that the reader gets through all 140 variants (20
                // offsets, 7 values).
                read_replay(bad.c_str(), &rec, &error);
            }
    }
    struct case_ {
        // Takes the bytes by value, so each case damages its own copy and the good file stays
        // intact for the next.
        std::vector<unsigned char> (*make)(std::vector<unsigned char>);
        const char *reason;
    };
    replay_writer w;
    std::string error;
    ASSERT_TRUE(start_replay(&w, file.c_str(), REPLAY_MOUSE_PROGRAM, 1, 5u, &error));
    // One pass with one tick gives a fixed layout for the cases to aim at: the pass begins at
    // offset 20, right after the header, with its keys at 21 and the buttons at 30.
    replay_pass one;
    one.keys = REPLAY_KEY_S;
    one.ticks.push_back(replay_tick{10, 20, 1, 0});
    write_replay_pass(&w, one);
    ASSERT_TRUE(finish_replay(&w));
    const std::vector<unsigned char> good = slurp(file);
    // The format number at offset 8 has two refusals: 2 counts as newer, 0 as damaged. A picture
    // flag is refused because this file belongs to the mouse program.
    const case_ cases[] = {
        {[](std::vector<unsigned char> b) { b[8] = 2; return b; }, "made by a newer glowmites"},
        {[](std::vector<unsigned char> b) { b[8] = 0; return b; }, "damaged: format 0"},
        {[](std::vector<unsigned char> b) { b[10] = 9; return b; }, "damaged: unknown program"},
        {[](std::vector<unsigned char> b) { b[11] = 7; return b; }, "damaged: start level"},
        {[](std::vector<unsigned char> b) { b[0] = 'X'; return b; }, "not a glowmites replay"},
        {[](std::vector<unsigned char> b) { b.push_back(0); return b; }, "damaged: data after its end"},
        {[](std::vector<unsigned char> b) { b[20] = 'Z'; return b; }, "damaged: not a pass"},
        {[](std::vector<unsigned char> b) { b[21] = 0x40; return b; }, "damaged: unknown keys"},
        {[](std::vector<unsigned char> b) { b[21] |= REPLAY_PICTURE; return b; }, "damaged: a camera picture"},
        {[](std::vector<unsigned char> b) { b[30] = 0x10; return b; }, "damaged: unknown buttons"},
        {[](std::vector<unsigned char> b) { b[b.size() - 8] = 5; return b; }, "damaged: counts of its end"},
        {[](std::vector<unsigned char> b) { b[25] = 0xff; b[26] = 0xff; return b; }, "truncated"},
    };
    for (const case_ &c : cases) {
        spill(bad, c.make(good));
        replay rec;
        EXPECT_FALSE(read_replay(bad.c_str(), &rec, &error)) << c.reason;
        // The reason must open the message; details may follow it.
        EXPECT_EQ(error.find(c.reason), 0u) << c.reason << " / " << error;
    }
    replay rec;
    EXPECT_FALSE(read_replay(scratch("nothing.glr").c_str(), &rec, &error));
    EXPECT_EQ(error, "missing");
    std::remove(file.c_str());
    std::remove(bad.c_str());
}

}  // namespace
