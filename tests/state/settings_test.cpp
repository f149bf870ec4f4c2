// The settings file: good lines, damaged values and unknown keys named by
// their line, blanks and comments, one key changed in a file's text, the
// path from the environment (on Windows the roaming application data), and
// the file written whole by a rename, under any name, and what cannot be
// read or written named; on Windows also a file another program holds open.
#include "state/settings.h"

#ifndef _WIN32
#include <sys/stat.h>  // permission modes
#include <unistd.h>    // geteuid
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/environment.h"
#include "support/file_bytes.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

// Checks the settings code from text to disk, mostly with tables of cases run in a loop. The first
// tests hand strings to parse_settings with a fresh problems list per case, so no complaint
// carries over, and to settings_text_with, whose result is also parsed again. The path test
// changes XDG_CONFIG_HOME and HOME for the whole process, so it saves them first. The last two
// tests write, read and stat real files, and need ordinary permission bits to take effect for
// their final part.
TEST(Settings, GoodLinesAreRead)
{
    // A field the text does not set is expected as -1, or as SETTINGS_DISPLAY_UNSET, which keeps 0
    // free as a real value: "sound_volume = 0" must give 0, and "mute = no" must give 0 rather
    // than -1.
    struct good {
        const char *text;
        settings_display display;
        int scale, camera, music, sound, mute;
    };
    const good cases[] = {
        {"", SETTINGS_DISPLAY_UNSET, -1, -1, -1, -1, -1},
        {"display = window\n", SETTINGS_DISPLAY_WINDOW, -1, -1, -1, -1, -1},
        {"display=fullscreen", SETTINGS_DISPLAY_FULLSCREEN, -1, -1, -1, -1, -1},
        {"display = fullscreen-640", SETTINGS_DISPLAY_FULLSCREEN_640, -1, -1, -1, -1, -1},
        {"scale = 2\ncamera = 3\n", SETTINGS_DISPLAY_UNSET, 2, 3, -1, -1, -1},
        {"  music_volume\t=  40  \nsound_volume = 0\n", SETTINGS_DISPLAY_UNSET, -1, -1, 40, 0, -1},
        {"mute = yes\n", SETTINGS_DISPLAY_UNSET, -1, -1, -1, -1, 1},
        {"mute = no\r\n", SETTINGS_DISPLAY_UNSET, -1, -1, -1, -1, 0},
        {"mute = on\nmute = off\n", SETTINGS_DISPLAY_UNSET, -1, -1, -1, -1, 0},  // the last one counts
        {"# a comment\n\n   # another\nscale = 8\n", SETTINGS_DISPLAY_UNSET, 8, -1, -1, -1, -1},
        {"scale = 1\ncamera = 99\nmusic_volume = 100\n", SETTINGS_DISPLAY_UNSET, 1, 99, 100, -1, -1},
    };
    for (const good &c : cases) {
        std::vector<std::string> problems;
        settings s = parse_settings(c.text, &problems);
        EXPECT_TRUE(problems.empty()) << c.text << " -> " << (problems.empty() ? "" : problems[0]);
        EXPECT_EQ(s.display, c.display) << c.text;
        EXPECT_EQ(s.scale, c.scale) << c.text;
        EXPECT_EQ(s.camera, c.camera) << c.text;
        EXPECT_EQ(s.music_volume, c.music) << c.text;
        EXPECT_EQ(s.sound_volume, c.sound) << c.text;
        EXPECT_EQ(s.mute, c.mute) << c.text;
    }
}

TEST(Settings, DamagedAndUnknownLinesAreNamedAndLeftOut)
{
    // The number before the colon counts from 1 and includes blank and comment lines, so
    // "\n\nscale 4\n" is reported at 3. Keys are case-sensitive, and a # after a value belongs to
    // the value, which makes "4 # four" a refused number. A refused scale stays at -1, while a
    // good one on another line still counts.
    struct damaged {
        const char *text;
        const char *problem;  // the one complaint
        int scale;            // what stands of the rest
    };
    const damaged cases[] = {
        {"scale = 9\n", "1: scale is a whole number from 1 to 8", -1},
        {"scale = 0\n", "1: scale is a whole number from 1 to 8", -1},
        {"scale = -2\n", "1: scale is a whole number from 1 to 8", -1},
        {"scale = 2x\n", "1: scale is a whole number from 1 to 8", -1},
        {"scale =\n", "1: scale is a whole number from 1 to 8", -1},
        {"scale = 3\nmusic_volume = 101\n", "2: music_volume is a whole number from 0 to 100", 3},
        {"scale = 3\nsound_volume = loud\n", "2: sound_volume is a whole number from 0 to 100", 3},
        {"camera = 100\nscale = 5\n", "1: camera is a whole number from 0 to 99", 5},
        {"display = big\nscale = 2", "1: display is window, fullscreen or fullscreen-640", 2},
        {"mute = maybe\n", "1: mute is yes or no", -1},
        {"# fine\nloudness = 3\nscale = 6\n", "2: unknown setting \"loudness\"", 6},
        {"Scale = 3\n", "1: unknown setting \"Scale\"", -1},
        {"\n\nscale 4\n", "3: not \"key = value\"", -1},
        {"scale = 4 # four\n", "1: scale is a whole number from 1 to 8", -1},
    };
    for (const damaged &c : cases) {
        std::vector<std::string> problems;
        settings s = parse_settings(c.text, &problems);
        // This has to be an ASSERT, because the next line reads problems[0], which does not exist
        // when the list is empty.
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0], c.problem) << c.text;
        EXPECT_EQ(s.scale, c.scale) << c.text;
    }
}

TEST(Settings, OneKeyChangedKeepsTheRest)
{
    // A missing key is added at the end, after a newline if the last line lacks one, and an empty
    // text gets the heading first. An existing line is rewritten without its odd spacing. Of two
    // equal keys the last one changes, since that is the one the parser obeys. Comments and
    // damaged lines stay as they were.
    struct change {
        const char *before, *key, *value, *after;
    };
    const change cases[] = {
        {"", "mute", "yes", "# glowmites settings: key = value, one a line\nmute = yes\n"},
        {"scale = 2\n", "mute", "no", "scale = 2\nmute = no\n"},
        {"scale = 2", "mute", "no", "scale = 2\nmute = no\n"},
        {"# mine\nmute = yes\nscale = 3\n", "mute", "no", "# mine\nmute = no\nscale = 3\n"},
        {"  mute=yes  \n", "mute", "no", "mute = no\n"},
        {"mute = yes\nmute = yes\n", "mute", "no", "mute = yes\nmute = no\n"},
        {"# mute = yes\n", "mute", "no", "# mute = yes\nmute = no\n"},
        {"bad line\nmute = 7\n", "mute", "yes", "bad line\nmute = yes\n"},
    };
    for (const change &c : cases)
        EXPECT_EQ(settings_text_with(c.before, c.key, c.value), c.after) << c.before;
}

TEST(Settings, ChangedTextReadsBack)
{
    std::string text = "display = window\nscale = 3\n";
    // Each round edits the result of the round before: the first adds the mute line and the next
    // two replace it, so both ways of editing must leave text that parses without complaint.
    for (const char *mute : {"yes", "no", "yes"}) {
        text = settings_text_with(text, "mute", mute);
        std::vector<std::string> problems;
        settings s = parse_settings(text, &problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(s.mute, std::string(mute) == "yes" ? 1 : 0);
        EXPECT_EQ(s.display, SETTINGS_DISPLAY_WINDOW);
        EXPECT_EQ(s.scale, 3);
    }
}

TEST(Settings, PathFollowsTheEnvironment)
{
#ifdef _WIN32
    GTEST_SKIP() << "XDG_CONFIG_HOME and HOME are not Windows' (there: TheFileIsInTheRoamingApplicationData)";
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

// How many names the folder holds.
static long entries_in(const std::string &folder)
{
    return (long)std::distance(fs::directory_iterator(fs::u8path(folder)), fs::directory_iterator());
}

// In a folder of a plain name and in one of a name beyond ASCII (a player's
// name in the path), every separator the system's own.
TEST(Settings, WrittenWholeAndReadBack)
{
    const char sep = (char)fs::path::preferred_separator;
    for (const char *config : {"cfg", "\xc3\xa9t\xc3\xa9 \xe3\x83\x9b\xe3\x82\xbf\xe3\x83\xab"}) {  // été ホタル
        SCOPED_TRACE(config);
        scratch_folder here;
        const std::string folder = here.path() + sep + config + sep + "glowmites";
        const std::string path = folder + sep + "glowmites.conf";
        std::string why;
        ASSERT_TRUE(write_settings_file(path, "mute = yes\n", &why)) << why;
#ifndef _WIN32  // a folder's permission mode is POSIX's
        struct stat st;
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
        std::string text;
        EXPECT_EQ(read_settings_file(path, &text, &why), 0) << why;
        EXPECT_EQ(text, "mute = yes\n");
        // Replaced, not written into: a link to the old file keeps the old text.
        const std::string old = here.path() + sep + "old";
        std::error_code failed;
        fs::create_hard_link(fs::u8path(path), fs::u8path(old), failed);
        ASSERT_FALSE(failed) << failed.message();
        ASSERT_TRUE(write_settings_file(path, "mute = no\n", &why)) << why;
        EXPECT_EQ(read_bytes(path), "mute = no\n");
        EXPECT_EQ(read_bytes(old), "mute = yes\n");
        // Nothing else is left in the folder.
        EXPECT_EQ(entries_in(folder), 1);
    }
}

TEST(Settings, MissingAndUnwritableFilesSayWhy)
{
    scratch_folder here;
    std::string text, why;
    EXPECT_EQ(read_settings_file(here.path() + "/none.conf", &text, &why), ENOENT);
    ASSERT_TRUE(fs::create_directory("folder.conf"));
    EXPECT_NE(read_settings_file("folder.conf", &text, &why), 0);
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    // A folder where the file should be is left as it is, nothing beside it.
    why.clear();
    EXPECT_FALSE(write_settings_file("folder.conf", "mute = yes\n", &why));
    EXPECT_NE(why.find("cannot write folder.conf: "), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory("folder.conf"));
    EXPECT_EQ(entries_in("."), 1);
    // A file where the folder should be stops anyone, root too.
    ASSERT_EQ(write_bytes("blocker", ""), 0);
    why.clear();
    EXPECT_FALSE(write_settings_file("blocker/glowmites/glowmites.conf", "mute = yes\n", &why));
    EXPECT_NE(why.find("blocker"), std::string::npos) << why;
#ifndef _WIN32  // a folder locked by its POSIX permission mode, which root passes
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    ASSERT_EQ(mkdir("locked", 0500), 0);
    why.clear();
    EXPECT_FALSE(write_settings_file("locked/glowmites.conf", "mute = yes\n", &why));
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    why.clear();
    EXPECT_FALSE(write_settings_file("locked/glowmites/glowmites.conf", "mute = yes\n", &why));
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    chmod("locked", 0755);
#endif
}

#ifdef _WIN32
// The roaming application data, the folder Windows names in APPDATA,
// whatever the POSIX variables say.
TEST(Settings, TheFileIsInTheRoamingApplicationData)
{
    const wchar_t *appdata = _wgetenv(L"APPDATA");
    ASSERT_TRUE(appdata && *appdata);
    const std::string folder = fs::path(appdata).u8string();  // before the environment changes under it
    scoped_environment config("XDG_CONFIG_HOME", "C:\\cfg"), home("HOME", "C:\\home");
    EXPECT_EQ(settings_file_path(), folder + "\\glowmites\\glowmites.conf");
}

// Windows puts no file in the place of one another program holds open (as
// most programs open files: without letting it be deleted), where a POSIX
// rename would: the write says why and the file keeps its text, with
// nothing left beside it; once it is closed, the write goes through.
TEST(Settings, AFileAnotherProgramHoldsOpenKeepsItsText)
{
    scratch_folder here;
    const std::string path = here.path() + "\\glowmites.conf";
    std::string why;
    ASSERT_TRUE(write_settings_file(path, "mute = yes\n", &why)) << why;
    {
        std::ifstream held(fs::u8path(path));
        ASSERT_TRUE(held.is_open());
        EXPECT_FALSE(write_settings_file(path, "mute = no\n", &why));
        EXPECT_EQ(why, "cannot write " + path + ": Permission denied");
    }
    EXPECT_EQ(read_bytes(path), "mute = yes\n");
    EXPECT_EQ(entries_in(here.path()), 1);
    ASSERT_TRUE(write_settings_file(path, "mute = no\n", &why)) << why;
    EXPECT_EQ(read_bytes(path), "mute = no\n");
}
#endif
