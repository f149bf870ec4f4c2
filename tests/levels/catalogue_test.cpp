// The level catalogue and beginlevel with the real audio layer: the console
// lines of both paths, the environment of every level, what a fresh start
// drops and loads, what a restart keeps, and what a level start leaves when
// files are missing (play going on over it is the game's, tests/game).
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console.h"
#include "support/heap_count.h"
#include "support/scratch.h"
#include "state/state.h"
#include "lit/fixtures.h"
#include "lit/hd_image.h"
#include "lit/hd_sprite.h"
#include "lit/light.h"
#include "text/narration.h"
#include "text/text_line.h"
#include "levels/catalogue.h"
#include "levels/fixtures.h"
#include "levels/level_files.h"
#include "levels/level_tables.h"
#include "levels/warp.h"

namespace {

// Starts levels through beginlevel and checks the text it prints and the globals it leaves. Each
// test begins with fresh globals in an empty working folder, so at first the files a level asks
// for are missing; the later tests write small level files there before they start a level. The
// second argument of begin chooses the path: 0 is a fresh start, which drops the previous level
// and loads anew, 1 is a restart, which keeps what is loaded and puts the play back to its
// beginning. Many tests first fill the globals with values no level uses, so that what is kept can
// be told from what is written.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are made fresh before the folder changes, and the folder is in place before
        // a test can start a level.
        start_fresh_levels();
        dir = new scratch_folder;  // an empty working folder: nothing loads
    }
    void TearDown() override
    {
        // What the level starts took goes back before their files go.
        reset_catalogue();
        reset_sprites();
        delete dir;
    }
    // A pointer, because a plain member would be made before SetUp runs, ahead of
    // start_fresh_levels.
    scratch_folder *dir = nullptr;

    // Returns what the level start printed on the console. The error output, where missing files
    // are named, goes to err when a test asks for it.
    static std::string begin(int number, int restart, std::string *err = nullptr)
    {
        return console_of([&] { beginlevel(number, restart); }, err);
    }
};

TEST_F(Catalogue, LevelOneWithoutItsFilesSaysSoAndLeavesAnEmptyLevel)
{
    // The two outputs are checked apart: the console text has to match in full, while the error
    // text only has to name each missing file.
    std::string err;
    EXPECT_EQ(begin(1, 0, &err), expected_console("level 1 without its files"));
    for (const char *name :
         {"level1_c.bmp", "sprite_c.bmp", "sprite3_c.bmp", "sprite8_c.bmp", "lv1.mp3"})
        EXPECT_NE(err.find(name), std::string::npos) << name << " in: " << err;

    // An empty picture: nothing solid, nothing drawn, the right size.
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->w, 640);
    EXPECT_EQ(level->h, 80);
    ASSERT_NE(level->overlay, nullptr);
    EXPECT_EQ(level->overlay->w, 640);
    EXPECT_EQ(level->overlay->h, 80);
    // An ASSERT, so that a wrong picture stops the test at its first texel instead of reporting up
    // to 51200 of them.
    for (int x = 0; x < 640; x++)
        for (int y = 0; y < 80; y++)
            ASSERT_EQ(hd_height_at(level, x, y), 0);
    // The count is the number of slots the level uses, not of sprites loaded: it is 3 although all
    // the slots are empty. Code that walks the slots up to the count has to skip the empty ones.
    EXPECT_EQ(sprites_amount, 3);
    for (hd_sprite *s : sprites)
        EXPECT_EQ(s, nullptr);
}

TEST_F(Catalogue, OtherLevelsReportNothingButTheMissingMusic)
{
    // Only the number, the starting position and the lighting proportions differ between these
    // levels; the rest of the text is built once in the loop.
    struct {
        int number;
        const char *position, *proportions;
    } cases[] = {
        {2, "[ 0.0 , 32.0 ]", "[ 40.0 , 30.0 ]"},   {3, "[ 20.0 , 32.0 ]", "[ 30.0 , 20.0 ]"},
        {4, "[ 20.0 , 32.0 ]", "[ 30.0 , 20.0 ]"},  {5, "[ 20.0 , 32.0 ]", "[ 80.0 , 70.0 ]"},
        {6, "[ 465.0 , 55.0 ]", "[ 30.0 , 20.0 ]"},
    };
    for (const auto &c : cases) {
        std::string err;
        std::string expect = "STARTING LEVEL " + std::to_string(c.number) +
                             "\n"
                             "Stopping previously loaded level... OK!\n"
                             "Setting up enviroment\n"
                             "  starting position " +
                             c.position +
                             "\n"
                             "  lighting proportions " +
                             c.proportions +
                             "\n"
                             "Loading graphics...Beggining audio stream...NO MUSIC! OK!\n"
                             "DONE!\n";
        EXPECT_EQ(begin(c.number, 0, &err), expect);
        // Level 5 is asked about by its picture's full name; for the others the common ending of
        // the colour pictures is enough.
        EXPECT_NE(err.find(c.number == 5 ? "zimbe_c.bmp" : "_c.bmp"), std::string::npos) << err;
        EXPECT_NE(level, nullptr);
        // On these levels a restart prints the same text with RE in front, the missing music
        // included.
        EXPECT_EQ(begin(c.number, 1), "RE" + expect);
    }
}

TEST_F(Catalogue, RestartOfLevelOneLoadsAndReportsNothing)
{
    begin(1, 0);
    // Kept to show that the restart goes on with the very same picture. Its text also lacks the
    // lines about failed pictures, since it tries to load none, while the music is started again
    // and fails again.
    hd_image *loaded = level;
    EXPECT_EQ(begin(1, 1),
              "RESTARTING LEVEL 1\n"
              "Stopping previously loaded level... OK!\n"
              "Setting up enviroment\n"
              "  starting position [ 30.0 , 30.0 ]\n"
              "  lighting proportions [ 30.0 , 20.0 ]\n"
              "Loading graphics... OK!\n"
              "Beggining audio stream...!!!STREAMING OGG FAILED\n"
              " OK!\n"
              "DONE!\n");
    EXPECT_EQ(level, loaded);
}

TEST_F(Catalogue, ANumberOutsideTheCatalogueSetsNothingUp)
{
    // The numbers just below and just above levels 1 to 6. No level starts at column 1.5, so
    // finding it unchanged shows that no environment was applied.
    for (int number : {0, 7}) {
        flx = 1.5f;
        EXPECT_EQ(begin(number, 0), "STARTING LEVEL " + std::to_string(number) +
                                         "\nStopping previously loaded level... OK!\nDONE!\n");
        EXPECT_EQ(flx, 1.5f);
    }
}

TEST_F(Catalogue, EveryLevelStartsFromItsEnvironmentOnBothPaths)
{
    // In level order, so level n is row n - 1. Level 2 is the one whose pointer starts away from
    // the glowmite, ten columns to its right. Level 6 starts scrolled to 400, which puts the
    // glowmite in column 465 - 400 = 65 of the view.
    struct {
        float flx, fly, fmx, fmy, highlight, lowlight;
        int scroll;
    } table[6] = {
        {30.0f, 30.0f, 30.0f, 30.0f, 30.0f, 20.0f, 0},  {0.0f, 32.0f, 10.0f, 32.0f, 40.0f, 30.0f, 0},
        {20.0f, 32.0f, 20.0f, 32.0f, 30.0f, 20.0f, 0},  {20.0f, 32.0f, 20.0f, 32.0f, 30.0f, 20.0f, 0},
        {20.0f, 32.0f, 20.0f, 32.0f, 80.0f, 70.0f, 0},  {465.0f, 55.0f, 465.0f, 55.0f, 30.0f, 20.0f, 400},
    };
    for (int number = 1; number <= 6; number++)
        for (int restart : {0, 1}) {
            // A level in full swing: moved, tired, dying, scrolled, dimmed strips.
            flx = fly = fmx = fmy = 77.7f;
            // No tick runs in this test, so the level start itself has to bring fx and fy into
            // line with the new position.
            fx = fy = 77;
            fstamina = 3;
            fparameter = 6.0f;
            gameover = 17;
            scroll = 123;
            header->brightness = footer->brightness = 0.25f;
            begin(number, restart);
            const auto &e = table[number - 1];
            // Names the level and the path in a failure message, since the same checks run twelve
            // times.
            SCOPED_TRACE("level " + std::to_string(number) + (restart ? " restart" : " fresh"));
            EXPECT_EQ(flx, e.flx);
            EXPECT_EQ(fly, e.fly);
            EXPECT_EQ(fmx, e.fmx);
            EXPECT_EQ(fmy, e.fmy);
            EXPECT_EQ(fx, static_cast<int>(e.flx));
            EXPECT_EQ(fy, static_cast<int>(e.fly));
            EXPECT_EQ(highlight, e.highlight);
            EXPECT_EQ(lowlight, e.lowlight);
            EXPECT_EQ(scroll, e.scroll);
            EXPECT_EQ(fstamina, 100);
            EXPECT_EQ(fparameter, 0.0f);
            EXPECT_EQ(gameover, 0);
            EXPECT_EQ(header->brightness, 1.0f);
            EXPECT_EQ(footer->brightness, 1.0f);
        }
}

TEST_F(Catalogue, FreshStartDropsThePreviousLevel)
{
    // Every slot of every table is filled, most with values made from the slot number, so that one
    // left over or moved can be recognised.
    for (int i = 0; i < QUOTE_SLOTS; i++)
        quotes[i] = 1;
    for (int i = 0; i < SPRITE_SLOTS; i++)
        sprites[i] = make_sprite(2, 2, 1, 0, i, i);
    sprites_amount = 32;
    for (int i = 0; i < LIGHT_SLOTS; i++)
        lights[i] = light{i, i, 1, 1.0f, 0.5f * i, 0.1f, 2.0f, 3.0f};
    for (int i = 0; i < WARP_SLOTS; i++)
        set_warpblock(i, 10 * i, 1, 10 * i + 5, 9, 3);

    // Level 5 has no sprites, no lights and a single warp block, so it writes over very little of
    // what was filled in above. What the other slots hold afterwards is the work of the dropping
    // alone.
    begin(5, 0);
    for (int q : quotes)
        EXPECT_EQ(q, 0);
    for (hd_sprite *s : sprites)
        EXPECT_EQ(s, nullptr);
    EXPECT_EQ(sprites_amount, 0);
    for (int i = 0; i < LIGHT_SLOTS; i++) {
        EXPECT_EQ(lights[i].active, 0);
        // A light is turned off by its active mark only. The next level to use the slot gives it
        // its own phase.
        EXPECT_EQ(lights[i].phase, 0.5f * i) << "a light keeps its phase";
    }
    EXPECT_EQ(warpblocks[0].target, 1);
    EXPECT_EQ(warpblocks[0].x1, 630);
    for (int i = 1; i < WARP_SLOTS; i++) {
        // A target of 0 is what turns a block off, so its old rectangle can stay.
        EXPECT_EQ(warpblocks[i].target, 0);
        EXPECT_EQ(warpblocks[i].x1, 10 * i) << "rectangles stay";
    }
}

TEST_F(Catalogue, RestartKeepsWhatTheLevelHasLoadedAndSaid)
{
    begin(3, 0);
    // The values changed next are ones a fresh start would lose: a fresh start clears the quote,
    // and the level's table gives light 0 a phase of 0, not 3.5.
    hd_image *loaded = level;
    quotes[4] = 1;
    lights[0] = light{547, 35, 1, 20.0f, 3.5f, 1.0f, 20.0f, 5.0f};
    fade = 30;
    begin(3, 1);
    EXPECT_EQ(level, loaded);
    EXPECT_EQ(quotes[4], 1);
    EXPECT_EQ(lights[0].active, 1);
    EXPECT_EQ(lights[0].phase, 3.5f);
    EXPECT_EQ(warpblocks[0].target, 4);
    EXPECT_EQ(sprite_connections_count, 1);
    // The count stays at 8 although no sprite file was there to load.
    EXPECT_EQ(sprites_amount, 8);
    EXPECT_EQ(fade, 30);
}

TEST_F(Catalogue, WarpBlocksConnectionsAndSpriteCountsOfEveryLevel)
{
    struct block {
        int x1, y1, x2, y2, target;
    };
    struct {
        int number;
        int sprites;
        std::vector<block> blocks;
    } cases[] = {
        {1, 3, {{630, 0, 640, 80, 2}}},
        {2, 9, {{630, 0, 640, 80, 3}}},
        {3, 8, {{335, 45, 340, 60, 4}}},
        {4, 3, {{633, 30, 640, 50, 6}, {460, 20, 465, 30, 5}}},
        {5, 0, {{630, 0, 640, 80, 1}}},
        {6, 4, {{335, 45, 340, 60, 4}}},
    };
    // The levels are started one after another without a reset. Level 5 therefore also shows that
    // the second block of level 4 is gone: it has one block itself, and slot 1 has to be back at
    // target 0.
    for (const auto &c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.number));
        begin(c.number, 0);
        EXPECT_EQ(sprites_amount, c.sprites);
        for (size_t i = 0; i < WARP_SLOTS; i++) {
            const warp_block &w = warpblocks[i];
            if (i < c.blocks.size()) {
                const block &b = c.blocks[i];
                EXPECT_EQ(w.x1, b.x1);
                EXPECT_EQ(w.y1, b.y1);
                EXPECT_EQ(w.x2, b.x2);
                EXPECT_EQ(w.y2, b.y2);
                EXPECT_EQ(w.target, b.target);
            } else {
                EXPECT_EQ(w.target, 0);
            }
        }
    }

    // Levels 3 to 6 write their connections; 1 and 2 leave the table alone.
    sprite_connections_count = 9;
    // 9 is a count no level sets, so it is still there only if the level start did not write it.
    begin(1, 0);
    EXPECT_EQ(sprite_connections_count, 9);
    begin(2, 0);
    EXPECT_EQ(sprite_connections_count, 9);
    begin(3, 0);
    ASSERT_EQ(sprite_connections_count, 1);
    EXPECT_EQ(sprite_connections[0].leader, 4);
    EXPECT_EQ(sprite_connections[0].follower, 5);
    EXPECT_EQ(sprite_connections[0].dx, 19);
    EXPECT_EQ(sprite_connections[0].dy, 6);
    for (int number : {4, 5, 6}) {
        // Level 3 first, to bring the count to 1. A 0 afterwards is then written by the level
        // under test and not left from the one before.
        begin(3, 0);
        begin(number, 0);
        EXPECT_EQ(sprite_connections_count, 0) << number;
    }
}

TEST_F(Catalogue, StartingALevelFreshTwiceGivesTheSameState)
{
    // This start is not compared. It makes both of the compared starts follow the same thing, a
    // level 4 already in place.
    begin(4, 0);
    std::string first = begin(4, 0);
    // Copies, because the next start writes to the same globals. Block 1 is the one to look at
    // since level 4 alone has a second block.
    float x = flx;
    int amount = sprites_amount;
    warp_block w = warpblocks[1];
    std::string second = begin(4, 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(flx, x);
    EXPECT_EQ(sprites_amount, amount);
    EXPECT_EQ(warpblocks[1].x1, w.x1);
    EXPECT_EQ(warpblocks[1].target, w.target);
}

// The tests below load pictures, which needs the lit subsystem's loaders.

TEST_F(Catalogue, LightsOfEachLevel)
{
    struct {
        int number;
        std::vector<light> lit;  // x, y, active, (intensity), phase, phase_step, base, flicker
    } cases[] = {
        {3,
         {{547, 35, 1, 0, 0.0f, 1.0f, 20.0f, 5.0f},
          {527, 35, 1, 0, 0.0f, 1.1f, 20.0f, 5.0f},
          {368, 54, 1, 0, 0.0f, 0.2f, 20.0f, 5.0f},
          {428, 54, 1, 0, 0.0f, 0.2f, 20.0f, 5.0f}}},
        {4,
         {{395, 68, 1, 0, 0.0f, 1.0f, 60.0f, 8.0f},
          {238, 50, 1, 0, 0.0f, 1.0f, 20.0f, 1.0f},
          {248, 50, 1, 0, 0.0f, 1.0f, 20.0f, 1.0f}}},
        {6,
         {{547, 35, 1, 0, 0.0f, 1.0f, 20.0f, 5.0f},
          {527, 35, 1, 0, 0.0f, 1.1f, 20.0f, 5.0f},
          {368, 54, 1, 0, 0.0f, 0.2f, 20.0f, 5.0f},
          {428, 54, 1, 0, 0.0f, 0.2f, 20.0f, 5.0f}}},
        {1, {}},
        {2, {}},
        {5, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.number));
        // With four lights burning, a level that has fewer must turn the rest off: level 4 sets
        // three, so slot 3 has to go dark, and levels 1, 2 and 5 have to clear all four.
        begin(3, 0);  // four lights on before
        begin(c.number, 0);
        for (size_t i = 0; i < LIGHT_SLOTS; i++) {
            if (i < c.lit.size()) {
                const light &e = c.lit[i];
                EXPECT_EQ(lights[i].x, e.x);
                EXPECT_EQ(lights[i].y, e.y);
                EXPECT_NE(lights[i].active, 0);
                EXPECT_EQ(lights[i].phase, e.phase);
                EXPECT_EQ(lights[i].phase_step, e.phase_step);
                EXPECT_EQ(lights[i].base, e.base);
                EXPECT_EQ(lights[i].flicker, e.flicker);
            } else {
                EXPECT_EQ(lights[i].active, 0) << "slot " << i;
            }
        }
    }
}

TEST_F(Catalogue, LevelOneReportsOnlyTheSpriteThatFailedAndLeavesItsSlotEmpty)
{
    // All the files of level 1 but one. A sprite needs both pictures of its pair, so sprite 1
    // cannot be loaded even though its other picture is there.
    write_level_files(1, "sprite3_b.bmp");
    std::string err;
    EXPECT_EQ(begin(1, 0, &err),
              "STARTING LEVEL 1\n"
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
    // The failed sprite leaves a gap and sprite 2 is not moved down into it. Slot numbers keep
    // their meaning for the level's table and its connections.
    EXPECT_EQ(sprites[1], nullptr);
    EXPECT_NE(sprites[2], nullptr);
    // The empty slot is skipped by a restart.
    begin(1, 1);
    // The restart puts sprites back to their starts, so it has to pass over the gap; it does not
    // try to load the sprite again either.
    EXPECT_EQ(sprites[1], nullptr);
}

TEST_F(Catalogue, SpriteSlotsFollowTheLevelInPlay)
{
    // The files of four levels share the one folder, so that the test can go from level to level
    // as play does.
    for (int number : {1, 2, 3, 4})
        write_level_files(number);
    struct {
        int number, amount;
    } visits[] = {{1, 3}, {2, 9}, {3, 8}, {4, 3}};
    for (const auto &v : visits) {
        begin(v.number, 0);
        // All slots are checked, not only those in use. From level 2 to level 3 the count falls
        // from 9 to 8, so slot 8 has to be emptied, and from level 3 to level 4 slots 3 to 7.
        for (int i = 0; i < SPRITE_SLOTS; i++)
            EXPECT_EQ(sprites[i] != nullptr, i < v.amount) << "level " << v.number << " slot " << i;
    }
    // Level 4's spider has 11 frames; the catalogue's values reach the sprite.
    EXPECT_EQ(sprites[2]->frames, 11);
    EXPECT_EQ(sprites[2]->x, 280);
    EXPECT_EQ(sprites[2]->behaviour, 1);
    EXPECT_EQ(sprites[1]->kind, 1);
    EXPECT_EQ(sprites[1]->anim_step, 0.8f);
}

TEST_F(Catalogue, RestartPutsTheSpritesBackHome)
{
    write_level_files(3);
    begin(3, 0);
    int start_x[8], start_y[8];
    for (int i = 0; i < 8; i++) {
        // The places are noted as loaded, before each sprite is shifted by 7 and -3 and given a
        // frame, phase and counter other than 0, so that each of these has to be put back for the
        // test to pass.
        start_x[i] = sprites[i]->x;
        start_y[i] = sprites[i]->y;
        sprites[i]->x += 7;
        sprites[i]->y -= 3;
        sprites[i]->cur_frame = 5;
        sprites[i]->anim_phase = 5.5f;
        sprites[i]->counter = 4;
    }
    sprites[0]->anim_step = 0.9f;  // the wind's speed is not put back
    begin(3, 1);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(sprites[i]->x, start_x[i]);
        EXPECT_EQ(sprites[i]->y, start_y[i]);
        EXPECT_EQ(sprites[i]->cur_frame, 0);
        EXPECT_EQ(sprites[i]->anim_phase, 0.0f);
        EXPECT_EQ(sprites[i]->counter, 0);
    }
    EXPECT_EQ(sprites[0]->anim_step, 0.9f);
}

// Sprites that name the same files in one level share one strip, each with
// its own place, behaviour and lit frame; a fresh start of the level reads
// the files anew; every level, however often started, gives back all it took.
TEST_F(Catalogue, SpritesOfOneStripShareItWithinALevelLoad)
{
    struct {
        int number;
        // Each inner list is a set of slots whose sprites name the same files, and the first slot
        // in it is the one the others are compared with. In level 3, slots 0 and 6 share although
        // they are not neighbours.
        std::vector<std::vector<int>> groups;  // slots sharing a strip
    } cases[] = {
        {2, {{0, 1, 2}, {3, 4, 5}, {6}, {7}, {8}}},
        {3, {{0, 6}, {1}, {2, 3}, {4}, {5}, {7}}},
        {6, {{0}, {1}, {2, 3}}},
        {1, {{0}, {1}, {2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.number));
        write_level_files(c.number);
        begin(c.number, 0);
        for (size_t g = 0; g < c.groups.size(); g++)
            for (int slot : c.groups[g]) {
                ASSERT_NE(sprites[slot], nullptr) << slot;
                const hd_sprite *first = sprites[c.groups[g][0]];
                // The same address, not just the same contents: the strip is held once and the
                // sprites point to it.
                EXPECT_EQ(sprites[slot]->pixels, first->pixels) << slot;
                EXPECT_EQ(sprites[slot]->plain, first->plain) << slot;
                if (slot != c.groups[g][0]) {
                    // The lit frame is worked out for each sprite where it stands, so two sprites
                    // sharing one would draw over each other's light.
                    EXPECT_NE(sprites[slot]->lit_frame, first->lit_frame) << slot;
                }
                for (size_t other = 0; other < c.groups.size(); other++)
                    if (other != g) {
                        // The first slot of each other group is enough, since the slots of a group
                        // are already held to the same address.
                        EXPECT_NE(sprites[slot]->pixels, sprites[c.groups[other][0]]->pixels) << slot;
                    }
                // Its own start, as the level's table gives it.
                const level_sprite &t = level_contents[c.number - 1].sprites[slot];
                EXPECT_EQ(sprites[slot]->x, t.x) << slot;
                EXPECT_EQ(sprites[slot]->y, t.y) << slot;
                EXPECT_EQ(sprites[slot]->behaviour, t.behaviour) << slot;
                EXPECT_EQ(sprites[slot]->kind, t.kind) << slot;
            }
    }
}

TEST_F(Catalogue, AFreshStartReadsTheSharedStripAnew)
{
    write_level_files(2);
    begin(2, 0);
    for (int slot : {0, 1, 2})
        EXPECT_EQ(hd_sprite_height_at(sprites[slot], 1, 1), 30) << slot;
    // The strip changes on disk: a fresh start shows the new one, a restart
    // keeps what is loaded.
    write_picture_pair("sprite5_c.bmp", "sprite5_b.bmp", 24, 4, 200, 80, 40, 77);
    begin(2, 1);
    // Still 30, though the file now says 77: a restart does not read the disk.
    EXPECT_EQ(hd_sprite_height_at(sprites[0], 1, 1), 30);
    begin(2, 0);
    for (int slot : {0, 1, 2}) {
        // Slots 0 to 2 all show the new height and still share one strip, so the sharing does not
        // reach back to the strip of the load before.
        EXPECT_EQ(hd_sprite_height_at(sprites[slot], 1, 1), 77) << slot;
        EXPECT_EQ(sprites[slot]->pixels, sprites[0]->pixels) << slot;
    }
    // Slot 3 has a strip of its own whose files were not changed.
    EXPECT_EQ(hd_sprite_height_at(sprites[3], 1, 1), 30);
}

TEST_F(Catalogue, EveryLevelGivesBackAllItTook)
{
    for (int number = 1; number <= 6; number++)
        write_level_files(number);
    // Once through, for what the libraries keep from their first use.
    for (int number = 1; number <= 6; number++)
        begin(number, 0);
    // Both counts are taken after the same two resets, so any difference comes from the level
    // starts between them.
    reset_sprites();
    reset_catalogue();
    long before = heap_blocks_in_use();
    // The order puts different levels next to each other and comes back to some of them, and each
    // fresh start is followed by a restart. A second round makes a block lost each time add up.
    for (int round = 0; round < 2; round++)
        for (int number : {2, 3, 6, 2, 1, 4, 5, 3}) {
            begin(number, 0);
            begin(number, 1);
        }
    reset_sprites();
    reset_catalogue();
    // Blocks are counted, not bytes, so a single one not given back is enough to fail.
    EXPECT_EQ(heap_blocks_in_use(), before);
}

}  // namespace
