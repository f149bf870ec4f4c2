// The player's folders: the pictures folder as user-dirs.dirs names it
// ("$HOME/..." and absolute paths, quoting and escapes, comments, the last
// line counting, a folder turned off (the home itself) and forms not
// understood), and the settings file by the environment.  Those are the
// XDG rules, Linux's; on Windows the settings are in the roaming
// application data.
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/environment.h"

namespace fs = std::filesystem;

TEST(UserFolders, PicturesFolderFromUserDirs)
{
#ifdef _WIN32
    GTEST_SKIP() << "user-dirs.dirs is the XDG desktops' file: Windows' pictures folder is the shell's";
#endif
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

TEST(UserFolders, SettingsFileFollowsTheEnvironment)
{
#ifdef _WIN32
    GTEST_SKIP() << "XDG_CONFIG_HOME and HOME are not Windows' (there: SettingsFileIsInTheRoamingApplicationData)";
#endif
    struct where {
        const char *config_home, *home, *path;
    };
    const where cases[] = {
        {"/cfg", "/home/me", "/cfg/glowmites/glowmites.conf"},
        {nullptr, "/home/me", "/home/me/.config/glowmites/glowmites.conf"},
        {"", "/home/me", "/home/me/.config/glowmites/glowmites.conf"},
        {"relative", "/home/me", "/home/me/.config/glowmites/glowmites.conf"},  // only absolute ones count
    };
    for (const where &c : cases) {
        scoped_environment config("XDG_CONFIG_HOME", c.config_home), home("HOME", c.home);
        EXPECT_EQ(settings_file_path(), c.path);
    }
}

#ifdef _WIN32
// The roaming application data, the folder Windows names in APPDATA,
// whatever the POSIX variables say.
TEST(UserFolders, SettingsFileIsInTheRoamingApplicationData)
{
    const wchar_t *appdata = _wgetenv(L"APPDATA");
    ASSERT_TRUE(appdata && *appdata);
    const std::string folder = fs::path(appdata).u8string();  // before the environment changes under it
    scoped_environment config("XDG_CONFIG_HOME", "C:\\cfg"), home("HOME", "C:\\home");
    EXPECT_EQ(settings_file_path(), folder + "\\glowmites\\glowmites.conf");
}
#endif
