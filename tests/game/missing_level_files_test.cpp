// Play over a level started with its files missing: the level start says
// what it could not load, and the ticks and frames go on over the empty
// picture and the empty sprite slots it leaves.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "support/console.h"
#include "support/scratch.h"
#include "state/state.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "draw/frame.h"
#include "levels/catalogue.h"
#include "levels/level_files.h"
#include "game/fixtures.h"
#include "game/resources.h"
#include "game/tick.h"

namespace {

// Under the catalogue's suite: each case is a level start first.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_fresh_game();
        dir = new scratch_folder;  // an empty working folder: nothing loads
    }
    void TearDown() override
    {
        reset_all_state();
        delete dir;
    }
    scratch_folder *dir = nullptr;

    static std::string begin(int number, int restart, std::string *err = nullptr)
    {
        return console_of([&] { beginlevel(number, restart); }, err);
    }
};

TEST_F(Catalogue, LevelOneWithoutItsFilesSaysSoAndPlaysOnAnEmptyLevel)
{
    std::string err;
    EXPECT_EQ(begin(1, 0, &err), expected_console("level 1 without its files"));
    for (const char *name : {"level1_c.bmp", "sprite_c.bmp", "sprite3_c.bmp", "sprite8_c.bmp", "lv1.mp3"})
        EXPECT_NE(err.find(name), std::string::npos) << name << " in: " << err;

    // An empty picture: nothing solid, nothing drawn, the right size.
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->w, 640);
    EXPECT_EQ(level->h, 80);
    ASSERT_NE(level->overlay, nullptr);
    EXPECT_EQ(level->overlay->w, 640);
    EXPECT_EQ(level->overlay->h, 80);
    for (int x = 0; x < 640; x++)
        for (int y = 0; y < 80; y++)
            ASSERT_EQ(hd_height_at(level, x, y), 0);
    EXPECT_EQ(sprites_amount, 3);
    for (hd_sprite *s : sprites)
        EXPECT_EQ(s, nullptr);

    // Play goes on: ticks and frames over the empty level and empty slots.
    for (int i = 0; i < 120; i++) {
        timer_proc();
        clear_to_color(active_page, makecol(0, 0, 0));
        rysuj();
    }
    EXPECT_EQ(gameover, 0);
    EXPECT_EQ(fparameter, 1.0f);
}

TEST_F(Catalogue, LevelOneReportsOnlyTheSpriteThatFailed)
{
    write_level_files(1, "sprite3_b.bmp");
    std::string err;
    EXPECT_EQ(begin(1, 0, &err), "STARTING LEVEL 1\n"
                                 "Stopping previously loaded level... OK!\n"
                                 "Setting up enviroment\n"
                                 "  starting position [ 30.0 , 30.0 ]\n"
                                 "  lighting proportions [ 30.0 , 20.0 ]\n"
                                 "Loading graphics...\n"
                                 "!!!LOADING SPRITE 1 FAILED\n"
                                 " OK!\n"
                                 "Beggining audio stream...!!!STREAMING OGG FAILED\n"
                                 " OK!\n"
                                 "DONE!\n");
    EXPECT_NE(err.find("sprite3"), std::string::npos) << err;
    EXPECT_NE(sprites[0], nullptr);
    EXPECT_EQ(sprites[1], nullptr);
    EXPECT_NE(sprites[2], nullptr);
    // The empty slot is skipped by the tick, the frame and a restart.
    for (int i = 0; i < 10; i++) {
        timer_proc();
        rysuj();
    }
    begin(1, 1);
}

}  // namespace
