// End to end: the real glowmites-mouse starts level 1 in a working folder
// that holds only its music, "lv1.mp3", under a private Xvfb with PulseAudio
// recording the null sink.  The music must be heard, and the game must end
// cleanly on Escape while it plays (its shutdown removes Allegro's sound
// before it closes the audio layer).
#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio_desktop.h"
#include "music_fixtures.h"

namespace {

audio_desktop desk;
std::string skip_reason;
std::string setup_failure;

const double MUSIC_HZ = 660.0;
const double DEADLINE = 60.0;  // seconds for anything to happen on a busy machine

std::string slurp(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Waits until the file holds text, the program ends, or the deadline passes.
bool wait_for_text(const std::string &file, const std::string &text, int pid, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (slurp(file).find(text) != std::string::npos)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return slurp(file).find(text) != std::string::npos;
        pause_for(0.05);
    }
    return false;
}

int xdotool(const std::vector<std::string> &args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    int pid = spawn(argv, &desk, "", "", "");
    int status = wait_process(pid, 30.0);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Holds Escape (with the pointer over the full-screen window, where keys
// reach the program) until the program ends; its exit status, or -1.
int press_escape(int pid)
{
    xdotool({"mousemove", "320", "240"});
    xdotool({"keydown", "Escape"});
    int status = wait_process(pid, DEADLINE);
    xdotool({"keyup", "Escape"});
    if (status == -1) {
        stop_process(pid, SIGKILL, 5.0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SoundGameMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string failed = start_xvfb(&desk);
        if (!failed.empty()) {
            setup_failure = failed;
            return;
        }
        failed = start_pulse(&desk);
        if (!failed.empty())
            skip_reason = failed;
    }
    static void TearDownTestSuite()
    {
        stop_desktop(&desk);
    }
    void SetUp() override
    {
        if (!skip_reason.empty())
            GTEST_SKIP() << "PulseAudio cannot start here, so nothing can be heard: " << skip_reason;
        ASSERT_TRUE(setup_failure.empty()) << setup_failure;
    }
};

TEST_F(SoundGameMusic, LevelOneMusicIsHeardAndTheGameEndsCleanlyWhileItPlays)
{
    std::string play = desk.dir + "/play";
    ASSERT_EQ(0, mkdir(play.c_str(), 0755));
    // Two seconds of a tone, looping for as long as level 1 runs.
    ASSERT_EQ(0, write_test_mp3(play + "/lv1.mp3", make_tone(2 * 44100, 44100, MUSIC_HZ, MUSIC_HZ), 2, 44100));
    // The game reads its files from the first folder holding level1_c.bmp;
    // an empty one makes it this folder (and the level picture a damaged one).
    std::FILE *mark = std::fopen((play + "/level1_c.bmp").c_str(), "w");
    ASSERT_NE(mark, nullptr);
    std::fclose(mark);

    std::string wav = desk.dir + "/game.wav";
    int rec = start_recording(&desk, wav);
    ASSERT_GT(rec, 0) << "parecord did not start";

    std::string out = desk.dir + "/stdout.txt", err = desk.dir + "/stderr.txt";
    int game = spawn({GLOW_MOUSE_PROGRAM}, &desk, play, out, err);
    ASSERT_GT(game, 0);
    xdotool({"mousemove", "320", "240"});

    bool started = wait_for_text(out, "Starting up...", game, DEADLINE);
    bool level_began = started && wait_for_text(out, "STARTING LEVEL 1", game, 20.0);
    if (!level_began) {
        std::string printed = slurp(out);
        int status = press_escape(game);
        stop_recording(rec);
        ASSERT_TRUE(started) << "the game never reached \"Starting up...\"; it printed:\n"
                             << printed << "\nstandard error:\n" << slurp(err);
        EXPECT_EQ(0, status);
        GTEST_SKIP() << "beginlevel in this build starts no level (the level catalogue of branch "
                        "\"game\" has not landed), so level 1 opens no music yet; the game printed:\n"
                     << printed;
    }

    ASSERT_TRUE(wait_for_text(out, "Beggining audio stream...", game, DEADLINE)) << slurp(out);
    pause_for(5.0);
    std::string printed = slurp(out);
    EXPECT_NE(std::string::npos, printed.find("Beggining audio stream... OK!\nDONE!\n")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("!!!STREAMING OGG FAILED")) << printed;

    // Escape while the music plays: the game's shutdown order must neither
    // crash nor hang.
    EXPECT_EQ(0, press_escape(game)) << "standard error:\n" << slurp(err);
    stop_recording(rec);

    sound_stat st = measure_wav(wav, 1.0);
    EXPECT_GT(st.rms, 0.05) << st.report;
    EXPECT_NEAR(MUSIC_HZ, st.frequency, MUSIC_HZ * 0.1) << st.report;
}

}  // namespace
