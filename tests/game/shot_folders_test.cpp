// The folder a run's screenshots go to: the one asked for; sss/ when the
// game was started from the folder of its files; else the player's
// pictures folder, or the data folder's (the XDG rules on Linux; on
// Windows the shell's pictures folder).
#include "game/screenshots.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "base/game_files.h"
#include "platform/user_folders.h"
#include "support/environment.h"
#include "support/file_bytes.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

// Where a run's screenshots go: the folder asked for; sss/ when the game was
// started from the folder of its files; else the pictures folder, else the
// data folder's.
TEST(ShotFolders, ScreenshotFolderOfARun)
{
#ifdef _WIN32
    GTEST_SKIP() << "it moves the XDG folders (HOME, XDG_DATA_HOME, user-dirs.dirs), which Windows has not: "
                    "ShotFolders.ShotsOfARunStartedElsewhereGoToTheShellsPictures is Windows'";
#endif
    scratch_folder here;
    const std::string home = here.path() + "/home";
    fs::create_directories(fs::u8path(home + "/.config"));
    struct where {
        const char *data;   // the data folder; "." is the working folder by its path
        const char *asked;  // --screenshots
        bool pictures;      // user-dirs.dirs names a pictures folder
        std::string folder;
    };
    const where cases[] = {
        {"", "", true, "sss"},
        {".", "", true, "sss"},
        {"/nowhere", "", true, home + "/Pics/glowmites"},
        {"/nowhere", "", false, home + "/data/glowmites/sss"},
        {"/nowhere", "mine", true, "mine"},
        {"", "mine", false, "mine"},
    };
    scoped_environment moved_home("HOME", home.c_str());
    scoped_environment no_config_home("XDG_CONFIG_HOME", nullptr);
    scoped_environment moved_data_home("XDG_DATA_HOME", (home + "/data").c_str());
    for (const where &c : cases) {
        std::string dirs = home + "/.config/user-dirs.dirs";
        fs::remove(fs::u8path(dirs));
        if (c.pictures) {
            ASSERT_EQ(write_bytes(dirs, "XDG_PICTURES_DIR=\"$HOME/Pics\"\n"), 0);
        }
        set_data_folder(std::string(c.data) == "." ? here.path().c_str() : c.data);
        reset_screenshots();
        choose_screenshot_folder(c.asked);
        EXPECT_EQ(screenshot_folder(), c.folder) << c.data << " " << c.asked << " " << c.pictures;
    }
    set_data_folder(nullptr);
    reset_screenshots();
}

#ifdef _WIN32
// On Windows: the pictures folder is the shell's (FOLDERID_Pictures), and a
// run takes its shots to sss when started from the game's folder (however
// that is spelt: Windows names are alike in capitals and small letters, and
// either separator), else to the pictures folder's glowmites.  Under Wine the
// test prefix's Pictures folder is its own home, in the build folder.
TEST(ShotFolders, ShotsOfARunStartedElsewhereGoToTheShellsPictures)
{
    const std::string pictures = user_pictures_folder();
    ASSERT_FALSE(pictures.empty());
    EXPECT_TRUE(fs::u8path(pictures).is_absolute()) << pictures;
    EXPECT_TRUE(fs::is_directory(fs::u8path(pictures))) << pictures;
    const fs::path ours = fs::u8path(pictures) / "glowmites";
    const bool ours_was_there = fs::exists(ours);

    scratch_folder here;
    const std::string game = here.path() + "\\gra \xc5\xbc\xc3\xb3\xc5\x82w";  // gra żółw
    const std::string elsewhere = here.path() + "\\elsewhere";
    ASSERT_TRUE(fs::create_directory(fs::u8path(game)));
    ASSERT_TRUE(fs::create_directory(fs::u8path(elsewhere)));
    fs::current_path(fs::u8path(game));
    std::string spelt_otherwise = game;
    for (char &c : spelt_otherwise)
        c = c == '\\' ? '/' : (char)std::toupper((unsigned char)c);  // the letters beyond ASCII as they are

    struct where {
        std::string data;   // the data folder
        const char *asked;  // --screenshots
        fs::path folder;
    };
    const where cases[] = {
        {"", "", "sss"},               // the game's files in the working folder
        {game, "", "sss"},             // the working folder by its path
        {spelt_otherwise, "", "sss"},  // the same in capitals, with the other separator
        {elsewhere, "", ours},         // started from another folder
        {elsewhere, "mine", "mine"},   // asked for
    };
    for (const where &c : cases) {
        set_data_folder(c.data.c_str());
        reset_screenshots();
        choose_screenshot_folder(c.asked);
        testing::internal::CaptureStderr();
        const fs::path folder = fs::u8path(screenshot_folder());
        testing::internal::GetCapturedStderr();
        // Compared as paths: the separators in it are not the point here.
        EXPECT_EQ(folder, c.folder) << c.data << " " << c.asked;
    }
    EXPECT_TRUE(fs::is_directory(ours));
    set_data_folder(nullptr);
    reset_screenshots();
    fs::current_path(fs::u8path(here.path()));
    if (!ours_was_there)
        fs::remove(ours);
}
#endif
