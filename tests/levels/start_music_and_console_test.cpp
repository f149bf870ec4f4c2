// The music of the level start, against a recording stand-in for the audio
// layer, and the exact console lines of whole level starts with every file
// present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console.h"
#include "support/scratch.h"
#include "state/state.h"
#include "lit/hd_sprite.h"
#include "levels/catalogue.h"
#include "levels/fake_audio.h"
#include "levels/fixtures.h"
#include "levels/level_files.h"

namespace {

using log = std::vector<std::string>;

class Music : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_fresh_levels();
        dir = new scratch_folder;
        reset_fake_audio();
    }
    void TearDown() override
    {
        // What the level starts took goes back before their files go.
        reset_catalogue();
        // The sprite table is global too, so sprites left in it would reach the next test.
        reset_sprites();
        delete dir;
    }
    // A pointer, so that the folder is made after the fresh start and deleted only after the
    // resets in TearDown.
    scratch_folder *dir = nullptr;

    // A restart of 0 starts the level afresh, 1 restarts it.
    static std::string begin(int number, int restart)
    {
        return console_of([&] { beginlevel(number, restart); });
    }

    // The console's audio line: from "Beggining audio stream..." to the end.
    static std::string audio_line(const std::string &out)
    {
        // Without the marker the whole output comes back, so a failed comparison shows what was
        // printed instead.
        size_t at = out.find("Beggining audio stream...");
        return at == std::string::npos ? out : out.substr(at);
    }
};

TEST_F(Music, EachLevelOpensItsOwnLoopingStreamAndPlaysIt)
{
    // No stream is open yet, so this start logs no close.
    begin(1, 0);
    EXPECT_EQ(audio_log, (log{"open lv1.mp3 2 0 0 -> stream1", "play 0 stream1"}));
    const char *names[] = {"woodland.ogg", "orva.ogg", "lurking.ogg", "zimbe.ogg"};
    // Each start opens one stream, so going through the levels in order keeps stream and level
    // numbers equal: level 3 closes stream2, then opens orva.ogg (names[1]) as stream3.
    for (int number = 2; number <= 5; number++) {
        audio_log.clear();
        std::string out = begin(number, 0);
        std::string now = "stream" + std::to_string(number);
        std::string before = "stream" + std::to_string(number - 1);
        EXPECT_EQ(audio_log, (log{"close " + before, "open " + std::string(names[number - 2]) + " 2 0 0 -> " + now,
                                  "play 0 " + now}));
        EXPECT_EQ(audio_line(out), "Beggining audio stream... OK!\nDONE!\n");
    }
}

TEST_F(Music, LevelSixAndEveryRestartLeaveTheMusicAlone)
{
    begin(4, 0);
    FSOUND_STREAM *playing = handle;
    audio_log.clear();
    EXPECT_EQ(audio_line(begin(6, 0)), "Beggining audio stream... OK!\nDONE!\n");
    EXPECT_EQ(audio_log, log{});
    EXPECT_EQ(handle, playing);
    // Level 6 comes first because it is already running with level 4's music; levels 1 and 3 need
    // a fresh start before their restart.
    for (int number : {6, 1, 3}) {
        if (number != 6)
            begin(number, 0);
        audio_log.clear();
        begin(number, 1);
        EXPECT_EQ(audio_log, log{}) << "restart of " << number;
    }
}

TEST_F(Music, MissingMusicIsReportedOnEveryStartOfThatLevel)
{
    missing_music = {"orva.ogg", "lv1.mp3"};
    EXPECT_EQ(audio_line(begin(3, 0)), "Beggining audio stream...NO MUSIC! OK!\nDONE!\n");
    EXPECT_EQ(audio_log, (log{"open orva.ogg 2 0 0 -> null"})) << "nothing to play";
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(audio_line(begin(3, 1)), "Beggining audio stream...NO MUSIC! OK!\nDONE!\n");

    // Level 1 reports a failed open in its own words, unlike level 3's "NO MUSIC!".
    EXPECT_EQ(audio_line(begin(1, 0)), "Beggining audio stream...!!!STREAMING OGG FAILED\n OK!\nDONE!\n");
    audio_log.clear();
    begin(2, 0);  // no stream was open: nothing to close
    // Failed opens use up no stream number, so the first success is still stream1.
    EXPECT_EQ(audio_log, (log{"open woodland.ogg 2 0 0 -> stream1", "play 0 stream1"}));
}

TEST_F(Music, LevelSixWithoutMusicPlayingSaysSo)
{
    // Level 4's music is the one level 6 would carry on with, so its failure leaves level 6
    // silent.
    missing_music = {"lurking.ogg"};
    begin(4, 0);
    EXPECT_EQ(audio_line(begin(6, 0)), "Beggining audio stream...NO MUSIC! OK!\nDONE!\n");
}

// Whole level starts with every file there (the pictures need the lit
// subsystem's loaders).

TEST_F(Music, FreshStartOfLevelOneWithEverythingThere)
{
    write_level_files(1);
    EXPECT_EQ(begin(1, 0), expected_console("level 1 with its files"));
    EXPECT_EQ(sprites_amount, 3);
}

TEST_F(Music, RestartOfLevelThreePutsEightSpritesBack)
{
    write_level_files(3);
    begin(3, 0);
    // Gives the restart something to undo: its lines must show the starting positions again.
    for (int i = 0; i < sprites_amount; i++)
        sprites[i]->x += 5;  // they have moved in play
    EXPECT_EQ(begin(3, 1), "RESTARTING LEVEL 3\n"
                           "Stopping previously loaded level... OK!\n"
                           "\n[44 40][44 40]\n"
                           "\n[536 30][536 30]\n"
                           "\n[363 54][363 54]\n"
                           "\n[423 54][423 54]\n"
                           "\n[-40 5][-40 5]\n"
                           "\n[29 11][29 11]\n"
                           "\n[172 40][172 40]\n"
                           "\n[156 20][156 20]\n"
                           "Setting up enviroment\n"
                           "  starting position [ 20.0 , 32.0 ]\n"
                           "  lighting proportions [ 30.0 , 20.0 ]\n"
                           "Loading graphics...Beggining audio stream... OK!\n"
                           "DONE!\n");
}

TEST_F(Music, FreshStartOfLevelSixAfterLevelFour)
{
    write_level_files(4);
    write_level_files(6);
    begin(4, 0);
    audio_log.clear();
    EXPECT_EQ(begin(6, 0), "STARTING LEVEL 6\n"
                           "Stopping previously loaded level... OK!\n"
                           "Setting up enviroment\n"
                           "  starting position [ 465.0 , 55.0 ]\n"
                           "  lighting proportions [ 30.0 , 20.0 ]\n"
                           "Loading graphics...Beggining audio stream... OK!\n"
                           "DONE!\n");
    EXPECT_EQ(audio_log, log{}) << "level 4's music plays on";
    EXPECT_EQ(sprites_amount, 4);
    // Slots past the fourth must be empty, so no sprite lingers beyond sprites_amount.
    for (int i = 0; i < SPRITE_SLOTS; i++)
        EXPECT_EQ(sprites[i] != nullptr, i < 4) << "slot " << i;
    EXPECT_EQ(sprites[0]->x, 44);
    EXPECT_EQ(sprites[3]->x, 423);
    EXPECT_EQ(sprite_connections_count, 0);
    EXPECT_EQ(scroll, 400);
}

}  // namespace
