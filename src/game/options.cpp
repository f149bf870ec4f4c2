// The command line of both programs.  Options come as "--name value" or
// "--name=value"; anything else is refused with one line on standard error.
#include "game/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "state/state.h"

#ifndef GLOW_VERSION
#define GLOW_VERSION "unknown"
#endif

const char *program_name()
{
    return mouse_driven ? "glowmites-mouse" : "glowmites-camera";
}

static std::string refusal(const std::string &what)
{
    return std::string(program_name()) + ": " + what + " (see " + program_name() + " --help)";
}

// A whole decimal number from lo to hi, nothing else.
static bool whole_number(const char *text, int lo, int hi, int *out)
{
    if (!text || !*text)
        return false;
    for (const char *p = text; *p; p++)
        if ((*p < '0' || *p > '9') && !(p == text && (*p == '-' || *p == '+')))
            return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi)
        return false;
    *out = (int)v;
    return true;
}

int parse_options(int argc, char **argv, game_options *out, std::string *error)
{
    *out = game_options();
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string name = arg, value;
        bool inline_value = false;
        size_t eq = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }

        bool takes_value = name == "--scale" || name == "--data" || name == "--camera" ||
                           name == "--camera-source" || name == "--record" || name == "--replay" ||
                           name == "--frames";
        bool is_flag = name == "--help" || name == "-h" || name == "--version" ||
                       name == "--window" || name == "--fullscreen" || name == "--timedemo";
        if (!takes_value && !is_flag) {
            *error = refusal("unknown option \"" + arg + "\"");
            return OPTIONS_BAD;
        }
        if (is_flag && inline_value) {
            *error = refusal(name + " takes no value");
            return OPTIONS_BAD;
        }
        if (takes_value && !inline_value) {
            if (i + 1 >= argc || !argv[i + 1]) {
                *error = refusal(name + " needs a value");
                return OPTIONS_BAD;
            }
            value = argv[++i];
        }

        if (name == "--help" || name == "-h") {
            out->help = true;
        } else if (name == "--version") {
            out->version = true;
        } else if (name == "--window") {
            out->display = DISPLAY_WINDOW;
        } else if (name == "--fullscreen") {
            out->display = DISPLAY_FULLSCREEN;
        } else if (name == "--scale") {
            if (!whole_number(value.c_str(), 1, 8, &out->scale)) {
                *error = refusal("--scale takes a whole number from 1 to 8, not \"" + value + "\"");
                return OPTIONS_BAD;
            }
        } else if (name == "--data") {
            if (value.empty()) {
                *error = refusal("--data needs a folder");
                return OPTIONS_BAD;
            }
            out->data = value;
        } else if (name == "--camera") {
            if (!whole_number(value.c_str(), 0, 99, &out->camera)) {
                *error = refusal("--camera takes a webcam number from 0 to 99, not \"" + value + "\"");
                return OPTIONS_BAD;
            }
            out->camera_given = true;
        } else if (name == "--camera-source") {
            if (value.empty()) {
                *error = refusal("--camera-source needs a picture sequence or .avi file");
                return OPTIONS_BAD;
            }
            out->camera_source = value;
            out->camera_source_given = true;
        } else if (name == "--record" || name == "--replay" || name == "--frames") {
            if (value.empty()) {
                *error = refusal(name + (name == "--frames" ? " needs a folder" : " needs a file"));
                return OPTIONS_BAD;
            }
            (name == "--record" ? out->record : name == "--replay" ? out->replay : out->frames) = value;
        } else if (name == "--timedemo") {
            out->timedemo = true;
        }
    }
    if ((out->timedemo || !out->frames.empty()) && out->replay.empty()) {
        *error = refusal(std::string(out->timedemo ? "--timedemo" : "--frames") + " plays a replay: give --replay FILE");
        return OPTIONS_BAD;
    }
    if (!out->record.empty() && !out->replay.empty()) {
        *error = refusal("--record and --replay cannot go together");
        return OPTIONS_BAD;
    }
    return OPTIONS_OK;
}

void print_usage(std::FILE *to)
{
    const char *name = program_name();
    std::fprintf(to, "Usage: %s [OPTION]...\n", name);
    if (mouse_driven)
        std::fprintf(to,
                     "Guide the glowmite through six dark levels; your mouse pointer is the light.\n");
    else
        std::fprintf(to,
                     "Guide the glowmite through six dark levels; a candle flame held in front of\n"
                     "the webcam is the light.\n");
    std::fprintf(to,
                 "\n"
                 "  --window            play in a window\n"
                 "  --fullscreen        play on the 640x480 full screen (the default, with a\n"
                 "                      window when the display cannot switch)\n"
                 "  --scale N           window size: the 160x120 picture N times enlarged,\n"
                 "                      1 to 8 (default 4: 640x480)\n"
                 "  --data DIR          read the game's files from DIR\n");
    if (!mouse_driven)
        std::fprintf(to,
                     "  --camera N          watch webcam N (default 0)\n"
                     "  --camera-source PATH\n"
                     "                      read the pictures from PATH instead of a webcam: a\n"
                     "                      numbered picture sequence (spot%%03d.bmp) or an MJPEG\n"
                     "                      .avi file\n");
    std::fprintf(to,
                 "  --record FILE       record the game into the replay FILE\n"
                 "  --replay FILE       play the replay FILE back in the game's window\n"
                 "  --timedemo          with --replay: play it as fast as possible, without\n"
                 "                      a display or sound, and print the time per pass\n"
                 "  --frames DIR        with --replay: write every frame into DIR\n"
                 "  --help              show this help and exit\n"
                 "  --version           show the version and exit\n"
                 "\n");
    if (mouse_driven)
        std::fprintf(to,
                     "Controls: move the mouse to steer the glowmite and light the level; left\n"
                     "button: brighter light, costs stamina; right button: light off, stamina\n"
                     "back; S: save screenshots while held; Escape: quit.\n");
    else
        std::fprintf(to,
                     "Controls: in a dark room, move a candle in front of the webcam; the glowmite\n"
                     "follows the flame and a bigger flame gives more light.  S: save screenshots\n"
                     "while held; Escape: quit.\n");
    std::fprintf(to,
                 "\n"
                 "The game's files are read from the first folder that holds them: --data DIR,\n"
                 "$GLOWMITES_DATA, the working folder, the installed folder\n"
                 "%s, or %s from the program's folder.\n"
                 "Screenshots go to sss/ in the working folder, or to\n"
                 "$XDG_DATA_HOME/glowmites/sss when the working folder cannot be written.\n",
#ifdef GLOW_INSTALLED_DATA_DIR
                 GLOW_INSTALLED_DATA_DIR,
#else
                 "(none)",
#endif
#ifdef GLOW_DATA_FROM_BINDIR
                 GLOW_DATA_FROM_BINDIR
#else
                 "../share/games/glowmites"
#endif
    );
}

void print_version(std::FILE *to)
{
    std::fprintf(to, "%s %s\n", program_name(), GLOW_VERSION);
}
