// The settings file: good lines, damaged values and unknown keys named by
// their line, blanks and comments, one key changed in a file's text, the
// path from the environment, and the file written whole by a rename.
#include "state/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/scratch.h"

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
    struct where {
        const char *config_home, *home, *path;
    };
    // A null config_home means the variable is unset, while "" means it is set but empty; both
    // must fall back to .config under HOME.
    const where cases[] = {
        {"/cfg", "/home/me", "/cfg/glowmites/glowmites.conf"},
        {nullptr, "/home/me", "/home/me/.config/glowmites/glowmites.conf"},
        {"", "/home/me", "/home/me/.config/glowmites/glowmites.conf"},
        {"relative", "/home/me", "/home/me/.config/glowmites/glowmites.conf"},  // only absolute ones count
    };
    const char *old_config = std::getenv("XDG_CONFIG_HOME");
    const char *old_home = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the strings getenv
    // returned. After the loop the old pointers are only tested for null, to tell a variable that
    // was unset from one that was empty.
    std::string keep_config = old_config ? old_config : "", keep_home = old_home ? old_home : "";
    for (const where &c : cases) {
        if (c.config_home)
            setenv("XDG_CONFIG_HOME", c.config_home, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(settings_file_path(), c.path);
    }
    if (old_config)
        setenv("XDG_CONFIG_HOME", keep_config.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (old_home)
        setenv("HOME", keep_home.c_str(), 1);
}

// Reads through a plain stream instead of read_settings_file, so that what the writer left on disk
// is judged without the reader under test. A file that cannot be opened gives an empty string.
static std::string file_text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(Settings, WrittenWholeAndReadBack)
{
    scratch_folder here;
    const std::string path = here.path() + "/cfg/glowmites/glowmites.conf";
    std::string why;
    // The test makes neither cfg nor glowmites itself, so the writer has to create both levels
    // before it can place the file.
    ASSERT_TRUE(write_settings_file(path, "mute = yes\n", &why)) << why;
    struct stat st;
    ASSERT_EQ(stat((here.path() + "/cfg/glowmites").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: the
    // owner alone may enter.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string text;
    EXPECT_EQ(read_settings_file(path, &text, &why), 0) << why;
    EXPECT_EQ(text, "mute = yes\n");
    // Replaced, not written into: a link to the old file keeps the old text.
    ASSERT_EQ(link(path.c_str(), (here.path() + "/old").c_str()), 0);
    ASSERT_TRUE(write_settings_file(path, "mute = no\n", &why)) << why;
    EXPECT_EQ(file_text(path), "mute = no\n");
    EXPECT_EQ(file_text(here.path() + "/old"), "mute = yes\n");
    // Nothing else is left in the folder.
    EXPECT_EQ(std::system(("test $(ls -A " + here.path() + "/cfg/glowmites | wc -l) = 1").c_str()), 0);
}

TEST(Settings, MissingAndUnwritableFilesSayWhy)
{
    scratch_folder here;
    std::string text, why;
    // The result is an errno value, so a caller can tell a file that is not there from one that
    // cannot be read.
    EXPECT_EQ(read_settings_file(here.path() + "/none.conf", &text, &why), ENOENT);
    ASSERT_EQ(mkdir("folder.conf", 0755), 0);
    EXPECT_NE(read_settings_file("folder.conf", &text, &why), 0);
    EXPECT_NE(why.find("folder"), std::string::npos) << why;
    // A file where the folder should be stops anyone, root too.
    ASSERT_EQ(std::system("touch blocker"), 0);
    // Cleared before each call whose message is checked, so that words left by an earlier failure
    // cannot satisfy the search.
    why.clear();
    EXPECT_FALSE(write_settings_file("blocker/glowmites/glowmites.conf", "mute = yes\n", &why));
    EXPECT_NE(why.find("blocker"), std::string::npos) << why;
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    // Mode 0500 lets the owner list and enter the folder but create nothing in it. The first write
    // below fails at making a file there, the second at making the glowmites folder.
    ASSERT_EQ(mkdir("locked", 0500), 0);
    why.clear();
    EXPECT_FALSE(write_settings_file("locked/glowmites.conf", "mute = yes\n", &why));
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    why.clear();
    EXPECT_FALSE(write_settings_file("locked/glowmites/glowmites.conf", "mute = yes\n", &why));
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    // Entries can be removed from a folder only while it is writable, so the mode is restored
    // before the test ends.
    chmod("locked", 0755);
}
