// The command line of both programs: one table of options, read by the
// parser and by --help.  Options come as "--name value" or "--name=value";
// anything else is refused with one line on standard error.
#include "game/options.h"

#include "state/state.h"
#include "base/console.h"
#include "base/numbers.h"
#include "platform/user_folders.h"

#ifndef GLOW_VERSION
// Used only when the build does not define GLOW_VERSION itself; --version then prints
// "glowmites-mouse unknown" or "glowmites-camera unknown".
#define GLOW_VERSION "unknown"
#endif

// Rests on mouse_driven, which main() sets before it calls game_main(), so even the first message
// on standard error carries the right name.
const char *program_name()
{
    return mouse_driven ? "glowmites-mouse" : "glowmites-camera";
}

// Only builds the text: game_main() prints it and adds the line end, so none is put here. "--scale
// needs a value" becomes "glowmites-mouse: --scale needs a value (see glowmites-mouse --help)".
static std::string refusal(const std::string &what)
{
    return std::string(program_name()) + ": " + what + " (see " + program_name() + " --help)";
}

// What a refusal shows of what was typed, in quotes: only the start of a
// long value, with its length, never a screenful.
static std::string quoted(const std::string &typed)
{
    const size_t longest = 60;
    if (typed.size() <= longest)
        return "\"" + printable(typed) + "\"";
    // Cut before a character, not inside one.
    size_t cut = longest;
    while (cut > 0 && ((unsigned char)typed[cut] & 0xc0) == 0x80)
        cut--;
    return "\"" + printable(typed.substr(0, cut)) + "...\" (" + std::to_string(typed.size()) + " characters)";
}

// Every option, once: its name, the value it takes, the range of a number,
// its help text and where it goes.  The parser and --help both read this
// table, in this order.
enum option_value { NO_VALUE, NUMBER, TEXT };

struct option_row {
    const char *name;
    option_value takes;
    const char *value_name;  // the value's name in --help ("N", "DIR")
    const char *what;        // a NUMBER's kind, or what an empty TEXT lacks
    number_range range;      // a NUMBER's
    bool camera_only;        // in the camera program's --help only (both accept it)
    const char *help;        // lines after the first indented as the first
    void (*store)(game_options *out, const std::string &text, int number);
};

// What an option without a number has for a range.
static const number_range NO_RANGE = {0, 0};

static const option_row option_table[] = {
    {"--" DISPLAY_WINDOW_NAME, NO_VALUE, nullptr, nullptr, NO_RANGE, false, "play in a window",
     [](game_options *o, const std::string &, int) { o->display = DISPLAY_WINDOW; }},
    {"--" DISPLAY_FULLSCREEN_NAME, NO_VALUE, nullptr, nullptr, NO_RANGE, false,
     "play on the full screen (the default, with a window\nwhen there is none): the picture as large as it\n"
     "fits in whole steps, centred on black, the display\nleft at its own resolution",
     [](game_options *o, const std::string &, int) { o->display = DISPLAY_FULLSCREEN; }},
    {"--" DISPLAY_FULLSCREEN_640_NAME, NO_VALUE, nullptr, nullptr, NO_RANGE, false,
     "play on a 640x480 full screen: the display switched\nto 640x480 where it can, else a 640x480 picture in\nthe "
     "middle of it",
     [](game_options *o, const std::string &, int) { o->display = DISPLAY_FULLSCREEN_640; }},
    {"--scale", NUMBER, "N", "a whole number", SCALE_RANGE, false,
     "window size: the 160x120 picture N times enlarged,\n1 to 8 (default: the largest that fits the desktop)",
     [](game_options *o, const std::string &, int n) {
         o->scale = n;
         o->scale_given = true;
     }},
    {"--data", TEXT, "DIR", "a folder", NO_RANGE, false, "read the game's files from DIR",
     [](game_options *o, const std::string &t, int) { o->data = t; }},
    {"--camera", NUMBER, "N", "a webcam number", CAMERA_RANGE, true, "watch webcam N (default 0)",
     [](game_options *o, const std::string &, int n) {
         o->camera = n;
         o->camera_given = true;
     }},
    {"--camera-source", TEXT, "PATH", "a picture sequence or .avi file", NO_RANGE, true,
     "read the pictures from PATH instead of a webcam: a\nnumbered picture sequence (spot%03d.bmp) or an MJPEG\n"
     ".avi file",
     [](game_options *o, const std::string &t, int) {
         o->camera_source = t;
         o->camera_source_given = true;
     }},
    {"--record", TEXT, "FILE", "a file", NO_RANGE, false, "record the game into the replay FILE",
     [](game_options *o, const std::string &t, int) { o->record = t; }},
    {"--force", NO_VALUE, nullptr, nullptr, NO_RANGE, false,
     "with --record: replace FILE even when it is not a\nglowmites replay",
     [](game_options *o, const std::string &, int) { o->force = true; }},
    {"--replay", TEXT, "FILE", "a file", NO_RANGE, false, "play the replay FILE back in the game's window",
     [](game_options *o, const std::string &t, int) { o->replay = t; }},
    {"--timedemo", NO_VALUE, nullptr, nullptr, NO_RANGE, false,
     "with --replay: play it as fast as possible, without\na display or sound, and print the time per pass",
     [](game_options *o, const std::string &, int) { o->timedemo = true; }},
    {"--frames", TEXT, "DIR", "a folder", NO_RANGE, false, "with --replay: write every frame into DIR",
     [](game_options *o, const std::string &t, int) { o->frames = t; }},
    {"--check-data", NO_VALUE, nullptr, nullptr, NO_RANGE, false,
     "with --replay: exit with status 4, without playing\nit, when the replay was recorded with other game\nfiles",
     [](game_options *o, const std::string &, int) { o->check_data = true; }},
    {"--no-sound", NO_VALUE, nullptr, nullptr, NO_RANGE, false, "play without sound: no sound device is opened",
     [](game_options *o, const std::string &, int) { o->no_sound = true; }},
    {"--no-music", NO_VALUE, nullptr, nullptr, NO_RANGE, false, "play the sound effects without the music",
     [](game_options *o, const std::string &, int) { o->no_music = true; }},
    {"--volume", NUMBER, "N", "a whole number", VOLUME_RANGE, false,
     "music and sound volume, 0 to 100 (default 100, or\nthe settings file's)",
     [](game_options *o, const std::string &, int n) { o->volume = n; }},
    {"--screenshots", TEXT, "DIR", "a folder", NO_RANGE, false, "save screenshots into DIR",
     [](game_options *o, const std::string &t, int) { o->screenshots = t; }},
    {"--help", NO_VALUE, nullptr, nullptr, NO_RANGE, false, "show this help and exit",
     [](game_options *o, const std::string &, int) { o->help = true; }},
    {"--version", NO_VALUE, nullptr, nullptr, NO_RANGE, false, "show the version and exit",
     [](game_options *o, const std::string &, int) { o->version = true; }},
};

// Names must match in full, so "--full" is unknown. The pointer leads into the static table and
// stays good for the whole run; null means no such option.
static const option_row *option_named(const std::string &name)
{
    const std::string wanted = name == "-h" ? "--help" : name;  // the short form of --help
    for (const option_row &row : option_table)
        if (wanted == row.name)
            return &row;
    return nullptr;
}

// A text given apart from its option that is itself an option, as in
// "--record --no-sound", is an option whose value was forgotten far more
// often than the name of a file: refused, with the way to that file.  true
// when the value is no option.
static bool value_is_an_option(const option_row &row, const std::string &value, std::string *error)
{
    const std::string name = value.compare(0, 2, "--") == 0 ? value.substr(0, value.find('=')) : value;
    if (!option_named(name))
        return true;
    const char *kind = std::string(row.value_name) == "DIR" ? "folder" : "file";
    *error = refusal(std::string(row.name) + " needs " + row.what + ", and " + quoted(value) +
                     " is an option: write ./" + printable(value) + " for a " + kind + " of that name");
    return false;
}

// Checks one option's value and stores it.  false with the reason in *error.
static bool take_value(const option_row &row, const std::string &value, game_options *out,
                       std::string *error)
{
    int number = 0;
    if (row.takes == NUMBER && !whole_number(value, row.range, &number)) {
        *error = refusal(std::string(row.name) + " takes " + row.what + " from " + std::to_string(row.range.lo) +
                         " to " + std::to_string(row.range.hi) + ", not " + quoted(value));
        return false;
    }
    if (row.takes == TEXT && value.empty()) {
        *error = refusal(std::string(row.name) + " needs " + row.what);
        return false;
    }
    row.store(out, value, number);
    return true;
}

// What goes together and what does not, once every option is read.
static bool options_agree(const game_options &o, std::string *error)
{
    // Runs after the last option, so "--timedemo --replay FILE" and "--replay FILE --timedemo" are
    // equally good. When several of the three lack their replay, the message names the first in
    // the order timedemo, frames, check-data.
    if ((o.timedemo || !o.frames.empty() || o.check_data) && o.replay.empty()) {
        const char *name = o.timedemo ? "--timedemo" : !o.frames.empty() ? "--frames" : "--check-data";
        *error = refusal(std::string(name) + " plays a replay: give --replay FILE");
        return false;
    }
    if (o.force && o.record.empty()) {
        *error = refusal("--force replaces the file a recording goes into: give --record FILE");
        return false;
    }
    if (!o.record.empty() && !o.replay.empty()) {
        *error = refusal("--record and --replay cannot go together");
        return false;
    }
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
        const option_row *row = option_named(name);
        if (!row) {
            *error = refusal("unknown option " + quoted(arg));
            return OPTIONS_BAD;
        }
        if (row->takes == NO_VALUE && inline_value) {
            *error = refusal(name + " takes no value");
            return OPTIONS_BAD;
        }
        if (row->takes != NO_VALUE && !inline_value) {
            if (i + 1 >= argc || !argv[i + 1]) {
                *error = refusal(name + " needs a value");
                return OPTIONS_BAD;
            }
            value = argv[++i];
            if (row->takes == TEXT && !value_is_an_option(*row, value, error))
                return OPTIONS_BAD;
        }
        if (!take_value(*row, value, out, error))
            return OPTIONS_BAD;
    }
    return options_agree(*out, error) ? OPTIONS_OK : OPTIONS_BAD;
}

// "  --scale N           window size: ...": the name and its value in a
// column of 20, the help beside it (below it when the name is longer), every
// further line of help indented as the first.
static void print_option(std::FILE *to, const option_row &row)
{
    std::string head = std::string("  ") + row.name;
    if (row.value_name)
        head += std::string(" ") + row.value_name;
    // Two spaces of margin and the 20 of the name. "  --scale N" is 11 long and is padded to 22; "
    // --camera-source PATH" is exactly 22, which would leave no gap, so its help starts on the
    // next line.
    const size_t column = 22;
    if (head.size() < column)
        head.resize(column, ' ');
    else
        head += "\n" + std::string(column, ' ');
    std::string text = head;
    for (const char *c = row.help; *c; c++) {
        text += *c;
        if (*c == '\n')
            text += std::string(column, ' ');
    }
    // Printed through "%s" and never as the format itself, since help texts may hold a percent
    // sign, as "spot%03d.bmp" does.
    std::fprintf(to, "%s\n", text.c_str());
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
    std::fprintf(to, "\n");
    for (const option_row &row : option_table)
        if (!row.camera_only || !mouse_driven)
            print_option(to, row);
    std::fprintf(to, "\n");
    if (mouse_driven)
        std::fprintf(to, "Controls: move the mouse to steer the glowmite and light the level; left\n"
                         "button: brighter light, costs stamina; right button: light off, stamina\n"
                         "back; S: save screenshots while held; M: music off and on; Alt+Enter or\n"
                         "F11: window or full screen; Escape: quit.\n");
    else
        std::fprintf(to, "Controls: in a dark room, move a candle in front of the webcam; the glowmite\n"
                         "follows the flame and a bigger flame gives more light.  S: save screenshots\n"
                         "while held; M: music off and on; Alt+Enter or F11: window or full screen;\n"
                         "Escape: quit.\n");
    const char *installed =
#ifdef GLOW_INSTALLED_DATA_DIR
        GLOW_INSTALLED_DATA_DIR;
#else
        nullptr;
#endif
    const char *beside =
#ifdef GLOW_DATA_FROM_BINDIR
        GLOW_DATA_FROM_BINDIR;
#else
        nullptr;
#endif
    std::fprintf(to, "\n%s", folders_help(installed, beside).c_str());
}

void print_version(std::FILE *to)
{
    std::fprintf(to, "%s %s\n", program_name(), GLOW_VERSION);
}
