// The player's settings file in the game: read at start-up into the options
// the command line left open, the music and sound volumes set from both, and
// the M key that mutes and unmutes the music while playing and the display
// switch (both remembered in the file).  M is no input of the game: it is never recorded in a replay,
// and a replay holds no sound settings.
#ifndef GLOWMITES_GAME_PLAYER_SETTINGS_H
#define GLOWMITES_GAME_PLAYER_SETTINGS_H

#include "game/options.h"

// Reads the settings file (problems said on standard error, file and line)
// and fills in what the command line did not give: display mode, scale,
// camera, volumes and the music's mute.
void take_player_settings(game_options *options);

// Sets the music's and the glass sound's loudness for this run (once the
// sound has started).
void set_sound_volumes();

// One pass of the main loop as far as M goes: a press (not a hold) mutes or
// unmutes the music and writes the change into the settings file.  Without
// music (--no-music, --no-sound) M does nothing.
void music_key_pass();

// The display mode switched to while playing (Alt+Enter, F11), written into
// the settings file so the next start opens the same way.
void remember_display(display_mode shown);

#endif
