// Screenshots of the level view: the folder is made when missing, the view
// rows are what is saved, numbers continue after the folder's highest, and a
// save that cannot happen is reported once, with its reason.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/screenshots.h"
#include "support/headless.h"
#include "support/scratch.h"


namespace {

// Each test runs in a fresh temporary working folder.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_headless_allegro();
        reset_screenshots();
        frame = create_bitmap(160, 120);
        shot = create_bitmap(160, 80);
        clear_to_color(frame, makecol(0, 0, 0));
        // Marks in the header, the first and last view rows and the footer.
        putpixel(frame, 5, 19, makecol(255, 0, 0));
        putpixel(frame, 6, 20, makecol(0, 255, 0));
        putpixel(frame, 7, 99, makecol(0, 0, 255));
        putpixel(frame, 8, 100, makecol(255, 255, 0));
    }
    void TearDown() override
    {
        destroy_bitmap(frame);
        destroy_bitmap(shot);
    }
    scratch_folder scratch;
    BITMAP *frame = nullptr;
    BITMAP *shot = nullptr;
};

TEST_F(Screenshot, MakesTheFolderAndSavesTheViewRows)
{
    std::string why;
    ASSERT_EQ(save_screenshot(shot, frame, "sss", 0, &why), 0) << why;
    ASSERT_EQ(save_screenshot(shot, frame, "sss", 12, &why), 0) << why;
    BITMAP *saved = load_bmp("sss/shot0012.bmp", nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 160);
    EXPECT_EQ(saved->h, 80);
    EXPECT_EQ(getpixel(saved, 6, 0), makecol(0, 255, 0));
    EXPECT_EQ(getpixel(saved, 7, 79), makecol(0, 0, 255));
    EXPECT_EQ(getpixel(saved, 5, 0), makecol(0, 0, 0));   // nothing of the header
    EXPECT_EQ(getpixel(saved, 8, 79), makecol(0, 0, 0));  // nothing of the footer
    destroy_bitmap(saved);
    struct stat st;
    EXPECT_EQ(stat("sss/shot0000.bmp", &st), 0);
}

TEST_F(Screenshot, AFolderThatCannotBeMadeIsReportedNotFatal)
{
    std::FILE *blocker = std::fopen("sss", "w");  // a file where the folder should be
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    std::string why;
    EXPECT_NE(save_screenshot(shot, frame, "sss", 3, &why), 0);
    EXPECT_NE(why.find("sss is a file, not a folder"), std::string::npos) << why;
}

// A run says once why its screenshots cannot be saved, naming the first file,
// and keeps counting (every held pass is a shot, saved or not).
TEST_F(Screenshot, AFailureIsSaidOnceWithItsReason)
{
    std::FILE *blocker = std::fopen("sss", "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    testing::internal::CaptureStderr();
    for (int pass = 0; pass < 5; pass++)
        EXPECT_NE(take_screenshot(shot, frame), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("sss/shot0000.bmp: sss is a file, not a folder"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
    // Once the file is gone the shots go on with the next number.
    ASSERT_EQ(std::remove("sss"), 0);
    EXPECT_EQ(take_screenshot(shot, frame), 0);
    struct stat st;
    EXPECT_EQ(stat("sss/shot0005.bmp", &st), 0);
}

// Numbers continue after the highest shot already in the folder, whatever
// else lies there; a run of three shots after shot0041 writes 0042..0044.
TEST_F(Screenshot, NumbersContinueAfterTheHighestShotInTheFolder)
{
    struct case_ {
        std::vector<const char *> present;
        int next;
    };
    const case_ cases[] = {
        {{}, 0},
        {{"shot0000.bmp"}, 1},
        {{"shot0003.bmp", "shot0041.bmp", "shot0007.bmp"}, 42},
        {{"shot12345.bmp"}, 12346},                  // past 9999 the numbers grow a digit
        {{"shot041.bmp", "shot0041.png", "xshot0099.bmp", "shot00a1.bmp"}, 0},  // not shots
        {{"shot0009.bmp.tmp", "shot0002.bmp"}, 3},
    };
    for (const case_ &c : cases) {
        std::system("rm -rf sss && mkdir sss");
        for (const char *name : c.present) {
            std::FILE *f = std::fopen((std::string("sss/") + name).c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
        }
        EXPECT_EQ(next_shot_number("sss"), c.next) << (c.present.empty() ? "" : c.present[0]);
    }

    std::system("rm -rf sss && mkdir sss && touch sss/shot0041.bmp");
    reset_screenshots();
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(take_screenshot(shot, frame), 0);
    struct stat st;
    EXPECT_EQ(stat("sss/shot0042.bmp", &st), 0);
    EXPECT_EQ(stat("sss/shot0044.bmp", &st), 0);
    EXPECT_NE(stat("sss/shot0045.bmp", &st), 0);
}

}  // namespace
