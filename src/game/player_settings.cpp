// The settings file read at start-up, the volumes worked out from it and
// the command line, and the music's mute toggled by M and the display mode
// written back, each into the file as it is at that moment.
#include "game/player_settings.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "state/state.h"
#include "base/console.h"
#include "base/settings.h"
#include "platform/user_folders.h"
#include "platform/whole_file.h"
#include "sound/fsound.h"

// A settings file is a few lines: one larger than this is no settings file,
// and it is neither read nor ever written.
static const size_t SETTINGS_LIMIT = 1 << 20;
#define SETTINGS_LIMIT_WORDS "1 MiB"

namespace {

struct run_settings {
    std::string path;        // the settings file; empty with no home at all
    int music_volume = 100;  // 0 to 100
    int sound_volume = 100;  // 0 to 100
    bool muted = false;      // the music, by M or the file
    bool music = true;       // false with --no-music or --no-sound
    bool m_held = false;     // M was down at the last pass
    bool said = false;       // what is wrong with the file was said (once a run)
};

run_settings run;

}  // namespace

// What is wrong with the file, said once a run.
static void say_once(const std::string &message)
{
    if (run.said)
        return;
    std::fprintf(stderr, "%s\n", message.c_str());
    run.said = true;
}

// The file's text, or "" when there is none or it cannot be read as
// settings; what is wrong with it is said once.
static std::string read_the_file()
{
    run.path = settings_file_path();
    if (run.path.empty())
        return std::string();
    const std::string named = "the settings file " + printable(run.path);
    std::string why;
    std::vector<unsigned char> bytes;
    int failed = read_whole_file(run.path.c_str(), SETTINGS_LIMIT, &bytes, &why);
    std::string text(bytes.begin(), bytes.end());
    // No file there (or no folder for it): the defaults, nothing to say.
    if (failed == ENOENT || failed == ENOTDIR)
        return std::string();
    if (failed == EFBIG)
        say_once(named + " is larger than " SETTINGS_LIMIT_WORDS
                         ", more than a settings file holds; the defaults are used and the game leaves the file as "
                         "it is");
    else if (failed)
        say_once("cannot read " + named + ": " + printable(why) + " (the defaults are used)");
    else if (!settings_text_problem(text).empty())
        say_once(named + " " + settings_text_problem(text) +
                 "; the defaults are used and the game leaves the file as it is");
    else
        return text;
    return std::string();
}

void take_player_settings(game_options *options)
{
    std::vector<std::string> problems;
    settings s = parse_settings(read_the_file(), &problems);
    for (const std::string &problem : problems)
        std::fprintf(stderr, "%s:%s (the default is used)\n", printable(run.path).c_str(), printable(problem).c_str());
    if (options->display == DISPLAY_DEFAULT)
        options->display = s.display;
    if (!options->scale_given && s.scale > 0)
        options->scale = s.scale;
    if (!options->camera_given && s.camera >= 0) {
        options->camera = s.camera;
    }
    run.music_volume = options->volume >= 0 ? options->volume : s.music_volume >= 0 ? s.music_volume : 100;
    run.sound_volume = options->volume >= 0 ? options->volume : s.sound_volume >= 0 ? s.sound_volume : 100;
    run.muted = s.mute == 1;
    run.music = !options->no_music && !options->no_sound;
}

// 0..100 as Allegro's 0..255.
static int loudness(int percent) { return percent * 255 / 100; }

void set_sound_volumes()
{
    fsound_allow_music(run.music);
    fsound_set_music_volume(run.muted ? 0 : loudness(run.music_volume));
    glass_volume = loudness(run.sound_volume);
}

// One setting into the file, at once: a game that ends any way keeps it.
// The file is read again as it is now (another game may have changed it
// since the start) and only this key's line changed, under the lock of
// platform/whole_file.h's change_whole_file, so that no other game's change
// and no line the player wrote is lost.  A file that is too large or no
// text is left as it is.
static void remember(const char *key, const char *value, const char *what)
{
    if (run.path.empty())
        return;
    const text_change set_key = [&](std::string *text, std::string *why) {
        const std::string problem = settings_text_problem(*text);
        if (!problem.empty()) {
            *why = run.path + " " + problem + ", and is left as it is";
            return false;
        }
        *text = settings_text_with(*text, key, value);
        return true;
    };
    std::string why;
    if (!change_whole_file(run.path, SETTINGS_LIMIT, 0700, set_key, &why))
        say_once(std::string(what) + " is not remembered: " + printable(why));
}

void remember_display(display_mode shown)
{
    // The default mode, shown, is the full screen.
    remember("display", display_mode_name(shown == DISPLAY_DEFAULT ? DISPLAY_FULLSCREEN : shown), "the display mode");
}

void music_key_pass()
{
    const bool held = key[KEY_M] != 0;
    const bool pressed = held && !run.m_held;
    run.m_held = held;
    if (!pressed || !run.music)
        return;
    run.muted = !run.muted;
    fsound_set_music_volume(run.muted ? 0 : loudness(run.music_volume));
    remember("mute", run.muted ? "yes" : "no", "the music's mute");
}
