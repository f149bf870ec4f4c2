// The settings file's text: good lines, damaged values and unknown keys
// named by their line, blanks and comments (a line's own or after a
// setting), a byte order mark, one key changed in a file's text with every
// other byte kept, and text that is no settings (UTF-16, NUL bytes).
#include "base/settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/console.h"
#include "support/environment.h"
#include "support/file_bytes.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

TEST(Settings, GoodLinesAreRead)
{
    struct good {
        const char *text;
        display_mode display;
        int scale, camera, music, sound, mute;
    };
    const good cases[] = {
        {"", DISPLAY_DEFAULT, -1, -1, -1, -1, -1},
        {"display = window\n", DISPLAY_WINDOW, -1, -1, -1, -1, -1},
        {"display=fullscreen", DISPLAY_FULLSCREEN, -1, -1, -1, -1, -1},
        {"display = fullscreen-640", DISPLAY_FULLSCREEN_640, -1, -1, -1, -1, -1},
        {"scale = 2\ncamera = 3\n", DISPLAY_DEFAULT, 2, 3, -1, -1, -1},
        {"  music_volume\t=  40  \nsound_volume = 0\n", DISPLAY_DEFAULT, -1, -1, 40, 0, -1},
        {"mute = yes\n", DISPLAY_DEFAULT, -1, -1, -1, -1, 1},
        {"mute = no\r\n", DISPLAY_DEFAULT, -1, -1, -1, -1, 0},
        {"mute = on\nmute = off\n", DISPLAY_DEFAULT, -1, -1, -1, -1, 0},  // the last one counts
        {"# a comment\n\n   # another\nscale = 8\n", DISPLAY_DEFAULT, 8, -1, -1, -1, -1},
        {"scale = 1\ncamera = 99\nmusic_volume = 100\n", DISPLAY_DEFAULT, 1, 99, 100, -1, -1},
        // A comment after a setting, and the byte order mark Notepad saves.
        {"mute = yes # keep quiet\n", DISPLAY_DEFAULT, -1, -1, -1, -1, 1},
        {"scale = 4 # four\ncamera = 2#two\r\n", DISPLAY_DEFAULT, 4, 2, -1, -1, -1},
        {"display = window\t# mine\n", DISPLAY_WINDOW, -1, -1, -1, -1, -1},
        {"\xef\xbb\xbfscale = 2\r\nmute = no\r\n", DISPLAY_DEFAULT, 2, -1, -1, -1, 0},
        {"\xef\xbb\xbf# notes\nmusic_volume = 30\n", DISPLAY_DEFAULT, -1, -1, 30, -1, -1},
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
        {"scale = # four\n", "1: scale is a whole number from 1 to 8", -1},
        {"scale # = 4\n", "1: not \"key = value\"", -1},
        // A byte order mark counts once, at the start only.
        {"\xef\xbb\xbf\xef\xbb\xbfscale = 2\n", "1: unknown setting \"\xef\xbb\xbfscale\"", -1},
        // What a key shows of itself can move no cursor.
        {"scale = 3\n\x1b[2Jmute\xc2\x9b = yes\n", "2: unknown setting \"\\x1b[2Jmute\\xc2\\x9b\"", 3},
    };
    for (const damaged &c : cases) {
        std::vector<std::string> problems;
        settings s = parse_settings(c.text, &problems);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0], c.problem) << c.text;
        EXPECT_EQ(s.scale, c.scale) << c.text;
    }
}

TEST(Settings, OneKeyChangedKeepsTheRest)
{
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
        // A line's comment and its "\r" stay; the byte order mark stays first.
        {"mute = yes # keep quiet\n", "mute", "no", "mute = no # keep quiet\n"},
        {"a\r\nmute=yes\t# q  \r\nb\r\n", "mute", "no", "a\r\nmute = no\t# q  \r\nb\r\n"},
        {"mute = yes\r\n", "mute", "no", "mute = no\r\n"},
        {"\xef\xbb\xbfmute = yes\n", "mute", "no", "\xef\xbb\xbfmute = no\n"},
        {"\xef\xbb\xbf", "mute", "no", "\xef\xbb\xbfmute = no\n"},
        {"# mute = yes # no\n", "mute", "no", "# mute = yes # no\nmute = no\n"},
        // A line added ends as the file's first line does.
        {"scale = 2\r\n", "mute", "no", "scale = 2\r\nmute = no\r\n"},
        {"scale = 2\r\n# end", "mute", "no", "scale = 2\r\n# end\r\nmute = no\r\n"},
        {"scale = 2\n\r\n", "mute", "no", "scale = 2\n\r\nmute = no\n"},
    };
    for (const change &c : cases)
        EXPECT_EQ(settings_text_with(c.before, c.key, c.value), c.after) << c.before;
}

TEST(Settings, ChangedTextReadsBack)
{
    std::string text = "display = window\nscale = 3\n";
    for (const char *mute : {"yes", "no", "yes"}) {
        text = settings_text_with(text, "mute", mute);
        std::vector<std::string> problems;
        settings s = parse_settings(text, &problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(s.mute, std::string(mute) == "yes" ? 1 : 0);
        EXPECT_EQ(s.display, DISPLAY_WINDOW);
        EXPECT_EQ(s.scale, 3);
    }
}

// Text the game cannot read as settings is named, and the file then left as
// it is; any UTF-8 text can be read.
TEST(Settings, TextThatIsNoSettingsIsNamed)
{
    const std::string utf16_le("\xff\xfem\0u\0t\0e\0", 10), utf16_be("\xfe\xff\0m\0u\0t\0e", 10);
    const struct {
        std::string text;
        const char *problem;
    } cases[] = {
        {"", ""},
        {"mute = yes\n", ""},
        {"\xef\xbb\xbfmute = yes\n", ""},
        {"\xff\xfe", "is UTF-16 text, and the game reads UTF-8 only"},
        {utf16_le, "is UTF-16 text, and the game reads UTF-8 only"},
        {utf16_be, "is UTF-16 text, and the game reads UTF-8 only"},
        {std::string("mute = yes\n\0\x01\x02", 14), "holds NUL bytes, as no text does"},
        {std::string("m\0u\0t\0e\0", 8), "holds NUL bytes, as no text does"},  // UTF-16 without its mark
    };
    for (const auto &c : cases)
        EXPECT_EQ(settings_text_problem(c.text), c.problem) << printable(c.text);
}
