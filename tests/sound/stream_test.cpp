// The stream calls of the game with no sound device (Allegro's silent
// driver, as on a machine without a sound card): everything opens and
// closes, nothing plays, nothing blocks, nothing leaks.
#include <gtest/gtest.h>

#include <allegro.h>

#include <string>
#include <vector>

#include "support/heap_count.h"
#include "music_fixtures.h"
#include "sound/fsound.h"
#include "support/headless.h"

namespace {

// The music of the fixture folder (music_fixtures.h), only read.
std::string path(const char *file) { return music_fixture_path(file); }

class SoundSilentStreams : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ("", music_fixture_folder_problem());
        start_headless_allegro();
        // The game's order: the layer first, then Allegro's sound.
        FSOUND_Init(44100, 32, 0);
        ASSERT_EQ(0, install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr));
    }
    static void TearDownTestSuite()
    {
        remove_sound();
        FSOUND_Close();
    }
    void TearDown() override
    {
        FSOUND_Close();
        EXPECT_EQ(0, fsound_streams_open());
        EXPECT_EQ(0, fsound_feeders_running());
    }
};

TEST_F(SoundSilentStreams, MusicOpensButCannotBeHeard)
{
    for (const char *file : {"tone.ogg", "tone.mp3"}) {
        SCOPED_TRACE(file);
        FSOUND_STREAM *s = FSOUND_Stream_Open(path(file).c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(1, fsound_streams_open());
        EXPECT_EQ(-1, FSOUND_Stream_Play(0, s));
        EXPECT_EQ(0, fsound_feeders_running());
        EXPECT_EQ(1, FSOUND_Stream_Close(s));
        EXPECT_EQ(0, fsound_streams_open());
    }
}

TEST_F(SoundSilentStreams, CallsWithNothingToWorkOnAreHarmless)
{
    EXPECT_EQ(-1, FSOUND_Stream_Play(0, nullptr));
    EXPECT_EQ(0, FSOUND_Stream_Close(nullptr));
    FSOUND_STREAM *s = FSOUND_Stream_Open(path("tone.ogg").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1, FSOUND_Stream_Close(s));
    // A handle already closed is recognised, not freed twice.
    EXPECT_EQ(0, FSOUND_Stream_Close(s));
    EXPECT_EQ(-1, FSOUND_Stream_Play(0, s));
    FSOUND_Close();
    FSOUND_Close();
    EXPECT_EQ(1, FSOUND_Init(44100, 32, 0));
}

TEST_F(SoundSilentStreams, CloseReleasesEveryStreamStillOpen)
{
    FSOUND_STREAM *a = FSOUND_Stream_Open(path("tone.ogg").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    FSOUND_STREAM *b = FSOUND_Stream_Open(path("tone.mp3").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(2, fsound_streams_open());
    FSOUND_Close();
    EXPECT_EQ(0, fsound_streams_open());
    // The game still holds its handle after shutdown; closing it does nothing.
    EXPECT_EQ(0, FSOUND_Stream_Close(a));
}

// What a level change does, a hundred times: close the old music, open and
// play the new.  The heap ends where it started.
TEST_F(SoundSilentStreams, AHundredOpensAndClosesLeaveMemoryWhereItWas)
{
    auto cycle = [](const std::string &name) {
        FSOUND_STREAM *s = FSOUND_Stream_Open(name.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(nullptr, s);
        FSOUND_Stream_Play(0, s);
        FSOUND_Stream_Close(s);
        EXPECT_EQ(nullptr, FSOUND_Stream_Open("no such music.ogg", FSOUND_LOOP_NORMAL, 0, 0));
    };
    // The first rounds let the libraries and the C library set up what they
    // keep for good.
    for (int i = 0; i < 3; i++) {
        cycle(path("tone.ogg"));
        cycle(path("tone.mp3"));
    }
    long before = heap_blocks_in_use();
    for (int i = 0; i < 100; i++) {
        cycle(path("tone.ogg"));
        cycle(path("tone.mp3"));
    }
    EXPECT_EQ(before, heap_blocks_in_use());
    EXPECT_EQ(0, fsound_streams_open());
}

}  // namespace
