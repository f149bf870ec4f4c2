// The settings file read once at start-up, the volumes worked out from it
// and the command line, and the music's mute toggled by M and written back.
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

namespace {

struct run_settings {
    std::string path;           // the settings file; empty with no home at all
    std::string text;           // its text as read (changed by M)
    bool readable = true;       // false: the file is there but could not be read
    int music_volume = 100;     // 0 to 100
    int sound_volume = 100;     // 0 to 100
    bool muted = false;         // the music, by M or the file
    bool music = true;          // false with --no-music or --no-sound
    bool m_held = false;        // M was down at the last pass
    bool write_failed = false;  // said once
};

run_settings run;

}  // namespace

// The file's text, or "" when there is none; what cannot be read is said once.
static void read_the_file()
{
    run.path = settings_file_path();
    if (run.path.empty())
        return;
    std::string why;
    std::vector<unsigned char> bytes;
    // A settings file is a few lines; anything past 64 KiB is not one.
    int failed = read_whole_file(run.path.c_str(), 65536, &bytes, &why);
    if (failed == EFBIG)
        failed = 0;
    run.text.assign(bytes.begin(), bytes.end());
    // No file there (or no folder for it): the defaults, nothing to say.
    if (failed == 0 || failed == ENOENT || failed == ENOTDIR) {
        if (failed)
            run.text.clear();
        return;
    }
    run.text.clear();
    run.readable = false;
    std::fprintf(stderr, "cannot read the settings file %s: %s (the defaults are used)\n", printable(run.path).c_str(),
                 why.c_str());
}

void take_player_settings(game_options *options)
{
    read_the_file();
    std::vector<std::string> problems;
    settings s = parse_settings(run.text, &problems);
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
// A file that could not be read is left as it is (its settings are not
// known, so they cannot be kept).
static void remember(const char *key, const char *value, const char *what)
{
    if (run.path.empty() || !run.readable)
        return;
    run.text = settings_text_with(run.text, key, value);
    std::string why;
    if (!replace_whole_file(run.path, run.text, 0700, &why) && !run.write_failed) {
        std::fprintf(stderr, "%s is not remembered: %s\n", what, printable(why).c_str());
        run.write_failed = true;
    }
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
