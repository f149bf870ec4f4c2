// The player's settings that stay from one run to the next (the file is
// platform/user_folders.h's settings_file_path): plain "key = value" lines,
// "#" starts a comment (a line of its own or after a setting), UTF-8 with
// or without a byte order mark.  Here its text is read and checked, and one
// key changed in it; game/player_settings.cpp reads and writes the file.  The
// command line overrides a setting for one run; the M key's music mute is
// written back.  A damaged or unknown line is named once on standard error
// and left out (its default stands).
#ifndef GLOWMITES_BASE_SETTINGS_H
#define GLOWMITES_BASE_SETTINGS_H

#include <string>
#include <vector>

#include "base/display_mode.h"
#include "base/numbers.h"

// What the file says; -1 (or DISPLAY_DEFAULT) where it says nothing.  A
// setting is one field here and one row of the table in settings.cpp.
struct settings {
    display_mode display = DISPLAY_DEFAULT;
    int scale = -1;         // SCALE_RANGE
    int camera = -1;        // CAMERA_RANGE
    int music_volume = -1;  // VOLUME_RANGE
    int sound_volume = -1;  // VOLUME_RANGE
    int mute = -1;          // 0 or 1: the music muted
};

// Why the text cannot be read as settings at all (UTF-16, NUL bytes), in
// words that follow the file's name ("is UTF-16 text, ..."); "" when it can.
// Such a file is left as it is.
std::string settings_text_problem(const std::string &text);

// Reads the text of a settings file.  Each line that is damaged (a value out
// of range, no "=") or names an unknown key adds one complaint to *problems
// (when given), "LINE: what is wrong"; the rest is kept.
settings parse_settings(const std::string &text, std::vector<std::string> *problems);

// The text with key set to value: its last line replaced (its comment and
// its "\r" kept, every other line byte for byte), or a line added at the
// end (ended by "\r\n" when the first line is).
std::string settings_text_with(const std::string &text, const std::string &key, const std::string &value);

#endif
