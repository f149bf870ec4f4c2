// The player's pictures folder as user-dirs.dirs names it: "$HOME/..." and
// absolute paths, quoting and escapes, comments, the last line counting, a
// folder turned off (the home itself) and forms not understood; and the
// folder a run's screenshots go to.
#include "game/user_folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/files.h"
#include "game/screenshots.h"
#include "support/scratch.h"

TEST(UserFolders, PicturesFolderFromUserDirs)
{
    struct lookup {
        const char *text, *pictures;
    };
    const lookup cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/me/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures/\"", "/home/me/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "/home/me/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"  XDG_PICTURES_DIR=\"$HOME/My Pictures\"\n", "/home/me/My Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/a\\\"b\"\n", "/home/me/a\"b"},
        {"XDG_PICTURES_DIR=\"$HOME/One\"\nXDG_PICTURES_DIR=\"$HOME/Two\"\n", "/home/me/Two"},
        // None named, or named in a way the rules do not allow.
        {"", ""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},  // the home: turned off
        {"XDG_PICTURES_DIR=\"$HOME\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},  // unquoted
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},    // relative
        {"XDG_PICTURES_DIR=\"$HOMEX/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},  // no closing quote
        {"XDG_PICTURES_DIR=\"$HOME/P\" x\n", ""},
        {"XDG_PICTURES_DIRS=\"$HOME/P\"\n", ""},
    };
    for (const lookup &c : cases)
        EXPECT_EQ(pictures_folder_in(c.text, "/home/me"), c.pictures) << c.text;
    // Without a home "$HOME" means nothing; an absolute path still counts.
    EXPECT_EQ(pictures_folder_in("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), "");
    EXPECT_EQ(pictures_folder_in("XDG_PICTURES_DIR=\"/p\"\n", ""), "/p");
}

// Where a run's screenshots go: the folder asked for; sss/ when the game was
// started from the folder of its files; else the pictures folder, else the
// data folder's.
TEST(UserFolders, ScreenshotFolderOfARun)
{
    scratch_folder here;
    const std::string home = here.path() + "/home";
    ASSERT_EQ(std::system(("mkdir -p " + home + "/.config").c_str()), 0);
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
    const char *old_home = std::getenv("HOME");
    std::string keep_home = old_home ? old_home : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    for (const where &c : cases) {
        std::string dirs = home + "/.config/user-dirs.dirs";
        std::remove(dirs.c_str());
        if (c.pictures) {
            ASSERT_EQ(std::system(("echo 'XDG_PICTURES_DIR=\"$HOME/Pics\"' > " + dirs).c_str()), 0);
        }
        set_data_folder(std::string(c.data) == "." ? here.path().c_str() : c.data);
        reset_screenshots();
        choose_screenshot_folder(c.asked);
        EXPECT_EQ(screenshot_folder(), c.folder) << c.data << " " << c.asked << " " << c.pictures;
    }
    set_data_folder(nullptr);
    reset_screenshots();
    unsetenv("XDG_DATA_HOME");
    if (old_home)
        setenv("HOME", keep_home.c_str(), 1);
}
