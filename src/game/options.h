// The programs' command line: what a player or a packager may ask for
// (display mode, scale, where the game's files are, which camera), read
// before the game prints or starts anything.  Without options the game does
// exactly what it always did.
#ifndef GLOWMITES_GAME_OPTIONS_H
#define GLOWMITES_GAME_OPTIONS_H

#include <cstdio>
#include <string>

#include "base/display_mode.h"

struct game_options {
    bool help = false;
    bool version = false;
    display_mode display = DISPLAY_DEFAULT;  // default: full screen, else a window
    int scale = 0;                           // window: 160N x 120N; 0: the largest that fits
    bool scale_given = false;
    std::string data;                        // --data DIR; empty when not given
    int camera = 0;                          // webcam number
    bool camera_given = false;
    std::string camera_source;               // --camera-source PATH; empty when not given
    bool camera_source_given = false;
    std::string record;                      // --record FILE: write a replay
    bool force = false;                      // with --record: replace a file that is not a replay
    std::string replay;                      // --replay FILE: play one back
    bool timedemo = false;                   // with --replay: as fast as possible, headless
    std::string frames;                      // with --replay: write every frame into this folder
    bool check_data = false;                 // with --replay: refuse other game files than the recording's
    bool no_sound = false;                   // --no-sound: no sound device opened
    bool no_music = false;                   // --no-music: the effects without the music
    int volume = -1;                         // --volume N, 0 to 100; -1 when not given
    std::string screenshots;                 // --screenshots DIR; empty when not given
};

enum { OPTIONS_OK = 0, OPTIONS_BAD = 2 };

// Reads argv[1..].  OPTIONS_OK, or OPTIONS_BAD with one line for standard
// error in *error (naming the option and pointing to --help).
int parse_options(int argc, char **argv, game_options *out, std::string *error);

// "glowmites-mouse" or "glowmites-camera": the program this is.
const char *program_name();

void print_usage(std::FILE *to);
void print_version(std::FILE *to);

#endif
