// The player's settings that stay from one run to the next, in
// $XDG_CONFIG_HOME/glowmites/glowmites.conf (~/.config/glowmites/ when the
// variable is not set; %APPDATA%\glowmites\glowmites.conf on Windows): plain "key = value" lines, "#" starts a comment.
// The command line overrides a setting for one run; the M key's music mute
// is written back.  A damaged or unknown line is named once on standard
// error and left out (its default stands); a file that cannot be read or
// written never stops the game.  The file is replaced whole: a new file in
// the same folder renamed over the old one, so it is never half-written.
#ifndef GLOWMITES_BASE_SETTINGS_H
#define GLOWMITES_BASE_SETTINGS_H

#include <string>
#include <vector>

enum settings_display {
    SETTINGS_DISPLAY_UNSET,
    SETTINGS_DISPLAY_WINDOW,
    SETTINGS_DISPLAY_FULLSCREEN,
    SETTINGS_DISPLAY_FULLSCREEN_640
};

// What the file says; -1 (or UNSET) where it says nothing.
struct settings {
    settings_display display = SETTINGS_DISPLAY_UNSET;
    int scale = -1;         // 1 to 8
    int camera = -1;        // 0 to 99
    int music_volume = -1;  // 0 to 100
    int sound_volume = -1;  // 0 to 100
    int mute = -1;          // 0 or 1: the music muted
};

// Reads the text of a settings file.  Each line that is damaged (a value out
// of range, no "=") or names an unknown key adds one complaint to *problems
// (when given), "LINE: what is wrong"; the rest is kept.
settings parse_settings(const std::string &text, std::vector<std::string> *problems);

// The text with key set to value: its last line replaced (comments and the
// other lines kept as they are), or a line added at the end.
std::string settings_text_with(const std::string &text, const std::string &key, const std::string &value);

#endif
