// Screenshots of the level view: the folder is made when missing, the view
// rows are what is saved, and a save that cannot happen is reported.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game.h"
#include "support/headless.h"

int mouse_driven = 1;

namespace {

// Each test runs in a fresh temporary working folder.
class Screenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_headless_allegro();
        char pattern[] = "/tmp/glowshotXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_NE(getcwd(old, sizeof old), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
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
        ASSERT_EQ(chdir(old), 0);
        std::system(("rm -rf " + folder).c_str());
    }
    std::string folder;
    char old[4096];
    BITMAP *frame = nullptr;
    BITMAP *shot = nullptr;
};

TEST_F(Screenshot, MakesTheFolderAndSavesTheViewRows)
{
    ASSERT_EQ(save_screenshot(shot, frame, 0), 0);
    ASSERT_EQ(save_screenshot(shot, frame, 12), 0);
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
    testing::internal::CaptureStderr();
    EXPECT_NE(save_screenshot(shot, frame, 3), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("sss/shot0003.bmp"), std::string::npos) << err;
}

}  // namespace
