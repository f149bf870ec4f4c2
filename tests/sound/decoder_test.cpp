// Music decoding without a sound card: OGG and MP3 files of a known signal
// (the fixture folder, music_fixtures.h) come back with their exact length
// and content, loop without a gap or a click, bad files are refused, and a
// file that breaks mid-way ends its music quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "music_fixtures.h"
#include "support/file_bytes.h"
#include "support/scratch.h"
#include "sound/fsound.h"
#include "sound/music_decoder.h"
#include "support/headless.h"

namespace {

// The files this program writes (damaged copies of the fixtures and the
// like); the fixtures themselves are only read.
std::string dir;

std::string path(const char *file) { return dir + "/" + file; }

std::string fixture(const char *file) { return music_fixture_path(file); }

struct music_case {
    const char *file;
    // Lossy codecs: the decoded signal may differ from the source by this
    // much, as a share of the source's RMS level.
    double tolerance;
};

const music_case MUSIC[] = {
    {"tone.ogg", 0.05},
    {"tone.mp3", 0.05},
    {"mono.ogg", 0.05},
    {"mono.mp3", 0.08},
};

// The source signal as stereo frames, repeated periodically past its end.
short source_sample(const music_fixture &m, long frame, int side)
{
    double hz = (m.channels == 1 || side == 0) ? m.left_hz : m.right_hz;
    return tone_sample(frame % m.frames, m.rate, hz);
}

// RMS of (decoded - source) over frames [from, to), relative to the RMS of
// the source there; both channels.
double relative_error(const music_fixture &m, const std::vector<short> &pcm, long from, long to)
{
    double err = 0.0, level = 0.0;
    for (long i = from; i < to; i++)
        for (int side = 0; side < 2; side++) {
            double want = source_sample(m, i, side);
            double got = pcm[2 * i + side];
            err += (got - want) * (got - want);
            level += want * want;
        }
    return std::sqrt(err / level);
}

std::vector<short> pull_all(music_decoder *dec, long frames, long chunk, long *music)
{
    std::vector<short> pcm(static_cast<size_t>(frames) * 2);
    long got = 0;
    for (long at = 0; at < frames; at += chunk) {
        long n = std::min(chunk, frames - at);
        got += pull_music_pcm(dec, pcm.data() + 2 * at, n);
    }
    if (music)
        *music = got;
    return pcm;
}

class SoundDecoder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new_scratch_subfolder("glow-decoder-");
        ASSERT_FALSE(dir.empty());
    }
    void SetUp() override { ASSERT_EQ("", music_fixture_folder_problem()); }
};

TEST_F(SoundDecoder, DecodesTheWholeFileWithItsExactLengthAndContent)
{
    for (const music_case &c : MUSIC) {
        SCOPED_TRACE(c.file);
        const music_fixture &m = music_fixture_named(c.file);
        music_decoder *dec = open_music_decoder(fixture(c.file).c_str(), 0);
        ASSERT_NE(nullptr, dec);
        EXPECT_EQ(m.rate, music_rate(dec));
        // Pulled in odd pieces, past the end: the music is exactly as long
        // as the signal, and the rest is silence.
        long music = 0;
        std::vector<short> pcm = pull_all(dec, m.frames + 5000, 777, &music);
        EXPECT_EQ(m.frames, music);
        EXPECT_TRUE(music_ended(dec));
        EXPECT_LT(relative_error(m, pcm, 0, m.frames), c.tolerance);
        for (long i = m.frames; i < m.frames + 5000; i++)
            ASSERT_EQ(0, pcm[2 * i]) << "frame " << i;
        // A mono file plays the same on both sides.
        if (m.channels == 1) {
            for (long i = 0; i < m.frames; i++)
                ASSERT_EQ(pcm[2 * i], pcm[2 * i + 1]) << "frame " << i;
        }
        // The silence goes on, and no music follows it.
        short more[2 * 100];
        EXPECT_EQ(0, pull_music_pcm(dec, more, 100));
        close_music_decoder(dec);
    }
}

TEST_F(SoundDecoder, LoopWrapsWithoutAGapOrAClick)
{
    for (const music_case &c : MUSIC) {
        SCOPED_TRACE(c.file);
        const music_fixture &m = music_fixture_named(c.file);
        music_decoder *dec = open_music_decoder(fixture(c.file).c_str(), 1);
        ASSERT_NE(nullptr, dec);
        long total = m.frames * 5 / 2;  // two seams
        long music = 0;
        std::vector<short> pcm = pull_all(dec, total, 1000, &music);
        EXPECT_EQ(total, music);
        EXPECT_FALSE(music_ended(dec));

        // The largest step between neighbouring samples of the source: a
        // click or a gap at the seam would make a much larger one.
        int source_step = 0;
        for (long i = 1; i < m.frames; i++)
            for (int side = 0; side < 2; side++)
                source_step = std::max(source_step, std::abs(source_sample(m, i, side) - source_sample(m, i - 1, side)));

        for (long seam = m.frames; seam < total; seam += m.frames) {
            SCOPED_TRACE(seam);
            // Each pass is the first one again, sample for sample: nothing
            // is lost, doubled or shifted at the seam.
            for (long i = seam; i < std::min(total, seam + m.frames); i++)
                for (int side = 0; side < 2; side++)
                    ASSERT_EQ(pcm[2 * (i - seam) + side], pcm[2 * i + side]) << "frame " << i << " side " << side;
            // Around the seam the decoded music follows the repeated signal
            // as closely as it does in the middle of the file.
            EXPECT_LT(relative_error(m, pcm, seam - 2048, seam + 2048), 2 * c.tolerance);
            for (long i = seam - 64; i < seam + 64; i++)
                for (int side = 0; side < 2; side++)
                    ASSERT_LE(std::abs(pcm[2 * i + side] - pcm[2 * (i - 1) + side]), source_step * 3 / 2 + 64)
                        << "frame " << i << " side " << side;
        }
        close_music_decoder(dec);
    }
}

TEST_F(SoundDecoder, WithoutLoopTheMusicPlaysOnceThenSilence)
{
    const long frames = music_fixture_named("tone.ogg").frames;
    music_decoder *dec = open_music_decoder(fixture("tone.ogg").c_str(), 0);
    ASSERT_NE(nullptr, dec);
    long music = 0;
    pull_all(dec, 3 * frames, 4096, &music);
    EXPECT_EQ(frames, music);
    close_music_decoder(dec);
}

// An MP3 without an encoder tag cannot be cut exactly (its encoder delay
// and padding stay in, so each pass is a little longer and its loop not
// quite seamless), but it opens, plays and keeps looping.
TEST_F(SoundDecoder, AnMp3WithoutItsEncoderTagStillLoops)
{
    const long frames = music_fixture_named("untagged.mp3").frames;
    ASSERT_FALSE(music_fixture_named("untagged.mp3").tagged);
    music_decoder *dec = open_music_decoder(fixture("untagged.mp3").c_str(), 1);
    ASSERT_NE(nullptr, dec);
    long music = 0;
    pull_all(dec, 4 * frames, 1000, &music);
    EXPECT_EQ(4 * frames, music);
    EXPECT_FALSE(music_ended(dec));
    close_music_decoder(dec);
}

// Every path in the game is UTF-8, whatever the system takes: music in a
// folder named in other scripts (with a character beyond 16 bits, which
// UTF-16 writes as two), or at a path longer than the 260 characters
// Windows once allowed, opens and plays whole, through both libraries.
TEST_F(SoundDecoder, MusicPlaysFromAFolderOfAnyName)
{
    start_headless_allegro();
    const std::string deep = std::string(90, 'd') + "/" + std::string(90, 'e') + "/" + std::string(90, 'f');
    const struct {
        const char *what;
        std::string folder;
    } cases[] = {
        {"accented letters", u8"M\u00fasica de fondo"},
        {"other scripts", u8"\u97f3\u697d \u043c\u0443\u0437\u044b\u043a\u0430 \u266a \U0001f3b5"},
        {"a long path", deep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir + "/" + c.folder;
        std::error_code failed;
        std::filesystem::create_directories(std::filesystem::u8path(folder), failed);
        ASSERT_FALSE(failed) << failed.message();
        for (const char *file : {"tone.ogg", "tone.mp3"}) {
            SCOPED_TRACE(file);
            const std::string name = folder + "/" + file;
            if (c.folder == deep) {
                ASSERT_GT(name.size(), 260u);
            }
            std::filesystem::copy_file(std::filesystem::u8path(fixture(file)), std::filesystem::u8path(name), failed);
            ASSERT_FALSE(failed) << failed.message();
            const music_fixture &m = music_fixture_named(file);
            music_decoder *dec = open_music_decoder(name.c_str(), 0);
            ASSERT_NE(nullptr, dec);
            long music = 0;
            std::vector<short> pcm = pull_all(dec, m.frames + 1000, 4096, &music);
            EXPECT_EQ(m.frames, music);
            EXPECT_LT(relative_error(m, pcm, 0, m.frames), 0.05);
            close_music_decoder(dec);
            FSOUND_STREAM *stream = FSOUND_Stream_Open(name.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
            EXPECT_NE(nullptr, stream);
            EXPECT_EQ(1, FSOUND_Stream_Close(stream));
        }
    }
    EXPECT_EQ(0, fsound_streams_open());
}

// Files that must not open.  Each gives a null decoder and a null stream
// handle (so the level reports that it has no music).
struct bad_file {
    const char *name;
    const char *what;
};

TEST_F(SoundDecoder, BadFilesGiveNoStream)
{
    start_headless_allegro();
    std::string ogg = read_bytes(fixture("tone.ogg"));
    std::string mp3 = read_bytes(fixture("tone.mp3"));
    ASSERT_GT(ogg.size(), 8000u);
    ASSERT_GT(mp3.size(), 8000u);
    write_bytes(path("empty.ogg"), "");
    write_bytes(path("empty.mp3"), "");
    // Cut inside the Vorbis headers, and inside the first MP3 frames.
    write_bytes(path("cut_headers.ogg"), ogg.substr(0, 200));
    write_bytes(path("cut_setup.ogg"), ogg.substr(0, 3000));
    write_bytes(path("cut.mp3"), mp3.substr(0, 300));
    write_bytes(path("text.ogg"), "This is not music at all.\nJust words.\n");
    write_bytes(path("text.mp3"), "ID3 is how this starts, but it is only text\n");
    write_bytes(path("only_tag.mp3"), mp3.substr(0, 4));
    ASSERT_EQ(0, write_test_bmp(path("picture.mp3").c_str(), 32, 32, [](int x, int y, int *r, int *g, int *b) {
        *r = 255;
        *g = x * 8;
        *b = y * 8;
    }));
    std::string bmp = read_bytes(path("picture.mp3"));
    write_bytes(path("picture.ogg"), bmp);
    // A picture whose first bytes happen to look like an MP3 frame header.
    write_bytes(path("sync_then_picture.mp3"), std::string("\xFF\xFB\x90\x00", 4) + bmp);

    const bad_file files[] = {
        {"missing.ogg", "missing"},
        {"missing.mp3", "missing"},
        {"empty.ogg", "empty"},
        {"empty.mp3", "empty"},
        {"cut_headers.ogg", "truncated in its headers"},
        {"cut_setup.ogg", "truncated before its first sound"},
        {"cut.mp3", "truncated in its first frames"},
        {"only_tag.mp3", "truncated to four bytes"},
        {"text.ogg", "text"},
        {"text.mp3", "text starting like an ID3 tag"},
        {"picture.ogg", "a BMP"},
        {"picture.mp3", "a BMP"},
        {"sync_then_picture.mp3", "a BMP behind a frame header"},
        {"", "an empty name"},
        {".", "a folder"},
    };
    for (const bad_file &f : files) {
        SCOPED_TRACE(std::string(f.name) + ": " + f.what);
        std::string name = *f.name && std::string(f.name) != "." ? path(f.name) : f.name;
        EXPECT_EQ(nullptr, open_music_decoder(name.c_str(), 1));
        EXPECT_EQ(nullptr, FSOUND_Stream_Open(name.c_str(), FSOUND_LOOP_NORMAL, 0, 0));
    }
    EXPECT_EQ(nullptr, open_music_decoder(nullptr, 1));
    EXPECT_EQ(nullptr, FSOUND_Stream_Open(nullptr, FSOUND_LOOP_NORMAL, 0, 0));
    EXPECT_EQ(0, fsound_streams_open());
}

// The sample rate comes from the file's header, which may hold any 32-bit
// number: up to 192000 Hz the music opens at its rate; beyond, it is refused
// with the rate named, whether or not the number would fit an int (or a
// long, 32 bits on Windows, where libvorbis refuses such a header itself).
TEST_F(SoundDecoder, AnOggRateBeyondWhatIsPlayedIsRefusedNamingIt)
{
    start_headless_allegro();
    const std::string ogg = read_bytes(fixture("tone.ogg"));
    ASSERT_NE(ogg, ogg_with_rate(ogg, 8000));
    const struct {
        unsigned long rate;
        bool opens;
    } cases[] = {
        {8000, true},          {192000, true},        {192001, false},
        {2147483647ul, false}, {2147483648ul, false}, {4294880324ul, false},  // -86972 as an int
        {4294967295ul, false},                                                // the largest, -1 as an int
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string name = path(("rate_" + std::to_string(c.rate) + ".ogg").c_str());
        write_bytes(name, ogg_with_rate(ogg, c.rate));
        testing::internal::CaptureStderr();
        music_decoder *dec = open_music_decoder(name.c_str(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.opens) {
            ASSERT_NE(nullptr, dec);
            EXPECT_EQ(static_cast<int>(c.rate), music_rate(dec));
            EXPECT_EQ("", err);
            close_music_decoder(dec);
            continue;
        }
        EXPECT_EQ(nullptr, dec);
        EXPECT_EQ("cannot play the music " + name + ": its sample rate of " + std::to_string(c.rate) +
                      " Hz is beyond the 192000 Hz played\n",
                  err);
        EXPECT_EQ(nullptr, FSOUND_Stream_Open(name.c_str(), FSOUND_LOOP_NORMAL, 0, 0));
    }
}

// Music shorter than a tenth of a second would have the loop rewinding
// faster than it can: it plays once, then ends for good, said once on
// standard error.  A tenth of a second and more loops as ever.
TEST_F(SoundDecoder, MusicTooShortToLoopPlaysOnceAndSaysSo)
{
    const struct {
        const char *file;
        long ms;  // -1: it loops
    } cases[] = {
        {"one_frame.ogg", 0},    {"one_frame.mp3", 0}, {"under_tenth.ogg", 99},
        {"under_tenth.mp3", 99}, {"tenth.ogg", -1},    {"tenth.mp3", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const long frames = music_fixture_named(c.file).frames;
        music_decoder *dec = open_music_decoder(fixture(c.file).c_str(), 1);
        ASSERT_NE(nullptr, dec);
        long music = 0;
        testing::internal::CaptureStderr();
        pull_all(dec, 3 * frames + 2048, 2048, &music);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.ms < 0) {
            EXPECT_FALSE(music_ended(dec));
            EXPECT_EQ(3 * frames + 2048, music);
            EXPECT_EQ("", err);
        } else {
            EXPECT_TRUE(music_ended(dec));
            EXPECT_EQ(frames, music);
            EXPECT_EQ("the music " + fixture(c.file) + " lasts " + std::to_string(c.ms) +
                          " ms, too short to loop: it stops here\n",
                      err);
        }
        close_music_decoder(dec);
    }
}

// A file that is good at its start and broken further on (cut short, or
// overwritten with garbage or zeros): pulling never hangs and never fails,
// the good start plays, and then the music ends for good, silence from
// there on, even though the music was asked to loop.
TEST_F(SoundDecoder, AFileThatBreaksMidWayEndsItsMusicQuietly)
{
    struct broken {
        const char *file;
        const char *source;
        const char *damage;
    } cases[] = {
        {"garbage_tail.ogg", "long.ogg", "garbage"},
        {"garbage_tail.mp3", "long.mp3", "garbage"},
        {"zero_tail.ogg", "long.ogg", "zeros"},
        {"zero_tail.mp3", "long.mp3", "zeros"},
        {"garbage_middle.ogg", "long.ogg", "middle"},
        {"garbage_middle.mp3", "long.mp3", "middle"},
        {"cut_short.ogg", "long.ogg", "cut"},
        {"cut_short.mp3", "long.mp3", "cut"},
    };
    std::srand(7);
    for (const broken &c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes = read_bytes(fixture(c.source));
        ASSERT_FALSE(bytes.empty());
        size_t half = bytes.size() / 2;
        if (std::string(c.damage) == "cut") {
            bytes.resize(half);
        } else if (std::string(c.damage) == "middle") {
            for (size_t i = half; i < half + bytes.size() / 8; i++)
                bytes[i] = static_cast<char>(std::rand() & 0xFF);
        } else {
            for (size_t i = half; i < bytes.size(); i++)
                bytes[i] = std::string(c.damage) == "zeros" ? 0 : static_cast<char>(std::rand() & 0xFF);
        }
        write_bytes(path(c.file), bytes);

        music_decoder *dec = open_music_decoder(path(c.file).c_str(), 1);
        ASSERT_NE(nullptr, dec);
        const music_fixture &m = music_fixture_named(c.source);
        const double tolerance = MUSIC[std::string(c.source) == "long.ogg" ? 0 : 1].tolerance;
        long total = 3 * m.frames;
        long music = 0;
        std::vector<short> pcm = pull_all(dec, total, 2048, &music);
        // The good first part is heard as it was encoded.
        EXPECT_GT(music, m.frames / 4);
        EXPECT_LT(relative_error(m, pcm, 0, m.frames / 4), tolerance);
        EXPECT_TRUE(music_ended(dec));
        EXPECT_LT(music, m.frames);
        for (long i = music; i < total; i++)
            ASSERT_EQ(0, pcm[2 * i]) << "frame " << i;
        close_music_decoder(dec);
    }
}

// A file cut short is named once on standard error with the time the
// music stops at, in minutes and seconds of the pass; a minute and more
// of cheap 8 kHz mono music shows the minutes.
TEST_F(SoundDecoder, ACutFileSaysWhereItsMusicStops)
{
    const long frames = music_fixture_named("minutes.ogg").frames;
    struct cut_case {
        const char *file;
        const char *source;
        double kept;  // share of the bytes kept
    } cases[] = {
        {"minutes_cut.ogg", "minutes.ogg", 0.9},
        {"cut_early.ogg", "long.ogg", 0.5},
        {"cut_early.mp3", "long.mp3", 0.5},
    };
    for (const cut_case &c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes = read_bytes(fixture(c.source));
        ASSERT_FALSE(bytes.empty());
        bytes.resize(static_cast<size_t>(bytes.size() * c.kept));
        write_bytes(path(c.file), bytes);
        music_decoder *dec = open_music_decoder(path(c.file).c_str(), 1);
        ASSERT_NE(nullptr, dec);
        long music = 0;
        testing::internal::CaptureStderr();
        pull_all(dec, 2 * frames, 4096, &music);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(music_ended(dec));
        long seconds = music / music_rate(dec);
        char want[64];
        std::snprintf(want, sizeof want, "%ld:%02ld", seconds / 60, seconds % 60);
        EXPECT_EQ(path(c.file) + " is damaged: the music stops at " + want + "\n", err);
        if (std::string(c.file) == "minutes_cut.ogg") {
            EXPECT_GE(seconds, 60);  // about 67 of the 75 seconds
            EXPECT_LT(seconds, 75);
        }
        close_music_decoder(dec);
    }
}

}  // namespace
