// The settings file's text: good lines, damaged values and unknown keys
// named by their line, blanks and comments, and one key changed in a
// file's text.
#include "base/settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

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
