// The audio layer with real sound: Allegro started for an X display (its
// Unix system driver loads the ALSA sound module; without a system driver
// only the silent driver exists) playing through PulseAudio into a null
// sink, which is recorded and measured.  The program runs under the harness
// (harness.py with-sound), which provides the display and PulseAudio and
// does the recording.  Skipped, saying why, only where PulseAudio cannot
// start.
#include <gtest/gtest.h>

#include <allegro.h>
#include <dirent.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "music_writer.h"
#include "support/file_bytes.h"
#include "support/scratch.h"
#include "sound/fsound.h"
#include "sound_recorder.h"
#include "support/heap_count.h"

namespace {

std::string dir;  // the test's music and recordings, removed at the end
std::string skip_reason;
std::string setup_failure;

const double OGG_HZ = 441.0;
const double MP3_HZ = 660.0;

std::string path(const char *file)
{
    return dir + "/" + file;
}

void pause_for(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

int threads_of_this_process()
{
    int n = 0;
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return -1;
    while (struct dirent *e = readdir(dir))
        if (e->d_name[0] != '.')
            n++;
    closedir(dir);
    return n;
}

// Records seconds of the sink while the caller's music plays, and measures
// the recording from its second second on (PulseAudio may take a moment to
// start a new stream).
sound_stat record_for(const char *wav_name, double seconds)
{
    std::string wav = path(wav_name);
    bool recording = start_recording(wav);
    EXPECT_TRUE(recording) << "parecord did not start";
    if (!recording)
        return sound_stat();
    pause_for(seconds);
    stop_recording(wav);
    return measure_wav(wav, 1.0);
}

void expect_tone(const sound_stat &st, double hz)
{
    EXPECT_GT(st.rms, 0.05) << st.report;
    EXPECT_NEAR(hz, st.frequency, hz * 0.05) << st.report;
}

class SoundRealPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setup_failure = recorder_missing();
        if (!setup_failure.empty())
            return;
        skip_reason = sound_unavailable();
        if (!skip_reason.empty())
            return;
        dir = new_scratch_subfolder("glow-playback-");
        if (dir.empty()) {
            setup_failure = "cannot make a temporary folder";
            return;
        }
        // One second of each tone: a whole number of periods, so the loop
        // is as smooth as the rest.
        std::vector<short> ogg_tone = make_tone(44100, 44100, OGG_HZ, OGG_HZ);
        std::vector<short> mp3_tone = make_tone(44100, 44100, MP3_HZ, MP3_HZ);
        if (write_test_ogg(path("music.ogg"), ogg_tone, 2, 44100) != 0 ||
            write_test_mp3(path("music.mp3"), mp3_tone, 2, 44100) != 0) {
            setup_failure = "cannot write the test music";
            return;
        }
        // Six seconds that break off after their first two (a pure tone
        // packs about a second into one page of the file).
        std::vector<short> longer = make_tone(6 * 44100, 44100, OGG_HZ, OGG_HZ);
        if (write_test_ogg(path("whole.ogg"), longer, 2, 44100) != 0) {
            setup_failure = "cannot write the test music";
            return;
        }
        std::string bytes = read_bytes(path("whole.ogg"));
        bytes.resize(bytes.size() * 2 / 5);
        write_bytes(path("broken.ogg"), bytes);

        // The game's start-up order: the layer, Allegro, then Allegro's sound.
        FSOUND_Init(44100, 32, 0);
        if (install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) != 0) {
            setup_failure = std::string("Allegro did not start on the test display: ") + allegro_error;
            return;
        }
        install_timer();
        if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0 || digi_driver->voices <= 0) {
            setup_failure = std::string("Allegro found no sound driver with PulseAudio running: ") + allegro_error;
            return;
        }
    }

    static void TearDownTestSuite()
    {
        // The game's shutdown order.
        fsound_stop_all();
        remove_timer();
        remove_sound();
        FSOUND_Close();
        allegro_exit();
        if (!dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

    void SetUp() override
    {
        if (!skip_reason.empty())
            GTEST_SKIP() << "PulseAudio cannot start here, so nothing can be heard: " << skip_reason;
        ASSERT_TRUE(setup_failure.empty()) << setup_failure;
    }

    void TearDown() override
    {
        FSOUND_Close();
        EXPECT_EQ(0, fsound_feeders_running());
    }
};

TEST_F(SoundRealPlayback, OggAndMp3MusicAreHeard)
{
    struct music {
        const char *file;
        double hz;
    } cases[] = {{"music.ogg", OGG_HZ}, {"music.mp3", MP3_HZ}};
    for (const music &m : cases) {
        SCOPED_TRACE(m.file);
        FSOUND_STREAM *s = FSOUND_Stream_Open(path(m.file).c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(0, FSOUND_Stream_Play(0, s));
        EXPECT_EQ(1, fsound_feeders_running());
        // Four seconds of a one-second file: heard through three loops.
        expect_tone(record_for("heard.wav", 4.0), m.hz);
        EXPECT_EQ(1, FSOUND_Stream_Close(s));
        EXPECT_EQ(0, fsound_feeders_running());
    }
}

TEST_F(SoundRealPlayback, ClosedMusicFallsSilent)
{
    FSOUND_STREAM *s = FSOUND_Stream_Open(path("music.ogg").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, s);
    FSOUND_Stream_Play(0, s);
    pause_for(1.0);
    FSOUND_Stream_Close(s);
    sound_stat st = record_for("silent.wav", 2.5);
    EXPECT_LT(st.rms, 0.001) << st.report;
}

// A level change: the old music closes, the next opens and plays, and the
// next is what is heard.  The glass burst plays over it on the same output.
TEST_F(SoundRealPlayback, ALevelChangeSwitchesTheMusicAndTheBurstPlaysOverIt)
{
    FSOUND_STREAM *handle = FSOUND_Stream_Open(path("music.ogg").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, handle);
    FSOUND_Stream_Play(0, handle);
    pause_for(0.5);
    FSOUND_Stream_Close(handle);
    handle = FSOUND_Stream_Open(path("music.mp3").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, handle);
    FSOUND_Stream_Play(0, handle);
    expect_tone(record_for("next.wav", 3.0), MP3_HZ);

    // Bursts of a short sample, as the game plays "glass.wav", while the
    // feeder keeps the music going.
    SAMPLE *glass = create_sample(16, FALSE, 22050, 2205);
    ASSERT_NE(nullptr, glass);
    unsigned short *data = static_cast<unsigned short *>(glass->data);
    for (int i = 0; i < 2205; i++)
        data[i] = static_cast<unsigned short>(0x8000 + ((i / 5) % 2 ? 12000 : -12000));
    for (int i = 0; i < 40; i++) {
        play_sample(glass, 255, 128, 1000, 0);
        pause_for(0.05);
    }
    expect_tone(record_for("after_bursts.wav", 2.5), MP3_HZ);
    FSOUND_Stream_Close(handle);
    destroy_sample(glass);
}

// A file that breaks off mid-way plays its good part and then falls silent;
// its stream still closes cleanly.
TEST_F(SoundRealPlayback, MusicThatBreaksOffFallsSilentAndStillCloses)
{
    FSOUND_STREAM *s = FSOUND_Stream_Open(path("broken.ogg").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, s);
    std::string wav = path("broken.wav");
    ASSERT_TRUE(start_recording(wav));
    EXPECT_EQ(0, FSOUND_Stream_Play(0, s));
    // About two seconds of music, then the break; the sink may take a
    // second or two to start playing on a busy machine.
    pause_for(8.0);
    stop_recording(wav);
    // Heard at first, silent once the file has broken off: the last second
    // and a half of the recording is still.  (The recording starts only
    // once the music reaches the sink, so its start is not the call's.)
    sound_stat heard = measure_wav(wav, 0.0);
    EXPECT_GT(heard.rms, 0.02) << heard.report;
    sound_stat after = measure_wav(wav, -1.5);
    EXPECT_LT(after.rms, 0.001) << after.report;
    EXPECT_EQ(1, fsound_feeders_running());
    EXPECT_EQ(1, FSOUND_Stream_Close(s));
}

// A hundred level changes with real playing streams: every feeder thread is
// joined and the heap ends where it started.
TEST_F(SoundRealPlayback, AHundredPlayedStreamsLeaveNoThreadAndNoMemory)
{
    auto cycle = [](const char *file) {
        FSOUND_STREAM *s = FSOUND_Stream_Open(path(file).c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(nullptr, s);
        ASSERT_EQ(0, FSOUND_Stream_Play(0, s));
        ASSERT_EQ(1, fsound_feeders_running());
        pause_for(0.01);
        ASSERT_EQ(1, FSOUND_Stream_Close(s));
        ASSERT_EQ(0, fsound_feeders_running());
    };
    for (int i = 0; i < 3; i++) {
        cycle("music.ogg");
        cycle("music.mp3");
    }
    int threads = threads_of_this_process();
    long blocks = heap_blocks_in_use();
    for (int i = 0; i < 50; i++) {
        cycle("music.ogg");
        cycle("music.mp3");
    }
    EXPECT_EQ(threads, threads_of_this_process());
    EXPECT_EQ(blocks, heap_blocks_in_use());
}

// The game shuts down with fsound_stop_all(), remove_timer(), remove_sound(),
// FSOUND_Close() while the music is being fed: the feeder stops and gives
// its voice back before Allegro's driver goes; nothing crashes or hangs, and
// the stream is released afterwards.
TEST_F(SoundRealPlayback, TheGamesShutdownOrderIsSafeWhileMusicPlays)
{
    for (int round = 0; round < 5; round++) {
        SCOPED_TRACE(round);
        FSOUND_STREAM *s = FSOUND_Stream_Open(path("music.mp3").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(nullptr, s);
        ASSERT_EQ(0, FSOUND_Stream_Play(0, s));
        pause_for(0.3 + 0.1 * round);
        int threads = threads_of_this_process();
        fsound_stop_all();
        EXPECT_EQ(0, fsound_feeders_running());
        EXPECT_LE(threads_of_this_process(), threads - 1);
        remove_sound();
        FSOUND_Close();
        EXPECT_EQ(0, FSOUND_Stream_Close(s));  // already released
        // Sound comes back for the next round (and the other tests).
        ASSERT_EQ(0, install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr)) << allegro_error;
    }
    // After a new install_sound the layer plays again.
    FSOUND_STREAM *s = FSOUND_Stream_Open(path("music.ogg").c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(0, FSOUND_Stream_Play(0, s));
    expect_tone(record_for("again.wav", 3.0), OGG_HZ);
    FSOUND_Stream_Close(s);
}

}  // namespace
