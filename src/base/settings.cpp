// The settings file: its lines read and checked, and one key changed in its
// text.  Where it is and how it is replaced whole are each system's own
// (settings_posix.cpp, settings_windows.cpp).
#include "base/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static std::string trimmed(const std::string &s)
{
    const char *blank = " \t\r";
    size_t from = s.find_first_not_of(blank);
    if (from == std::string::npos)
        return std::string();
    size_t to = s.find_last_not_of(blank);
    return s.substr(from, to - from + 1);
}

// A whole decimal number from lo to hi, digits only.
static bool number_in(const std::string &text, int lo, int hi, int *out)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int v = std::atoi(text.c_str());
    if (v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

static bool yes_or_no(const std::string &text, int *out)
{
    if (text == "yes" || text == "on" || text == "true" || text == "1")
        *out = 1;
    else if (text == "no" || text == "off" || text == "false" || text == "0")
        *out = 0;
    else
        return false;
    return true;
}

// One key's value into *s; the words of the complaint otherwise.
static std::string take_setting(const std::string &key, const std::string &value, settings *s)
{
    int n = 0;
    if (key == "display") {
        if (value == "window")
            s->display = SETTINGS_DISPLAY_WINDOW;
        else if (value == "fullscreen")
            s->display = SETTINGS_DISPLAY_FULLSCREEN;
        else if (value == "fullscreen-640")
            s->display = SETTINGS_DISPLAY_FULLSCREEN_640;
        else
            return "display is window, fullscreen or fullscreen-640";
        return std::string();
    }
    struct ranged {
        const char *key;
        int lo, hi;
        int settings::*field;
    };
    static const ranged numbers[] = {
        {"scale", 1, 8, &settings::scale},
        {"camera", 0, 99, &settings::camera},
        {"music_volume", 0, 100, &settings::music_volume},
        {"sound_volume", 0, 100, &settings::sound_volume},
    };
    for (const ranged &r : numbers) {
        if (key != r.key)
            continue;
        if (!number_in(value, r.lo, r.hi, &n))
            return key + " is a whole number from " + std::to_string(r.lo) + " to " + std::to_string(r.hi);
        s->*r.field = n;
        return std::string();
    }
    if (key == "mute") {
        if (!yes_or_no(value, &n))
            return "mute is yes or no";
        s->mute = n;
        return std::string();
    }
    return "unknown setting \"" + key + "\"";
}

settings parse_settings(const std::string &text, std::vector<std::string> *problems)
{
    settings s;
    size_t at = 0;
    for (int line_no = 1; at < text.size(); line_no++) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        std::string why;
        if (eq == std::string::npos)
            why = "not \"key = value\"";
        else
            why = take_setting(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)), &s);
        if (!why.empty() && problems)
            problems->push_back(std::to_string(line_no) + ": " + why);
    }
    return s;
}

std::string settings_text_with(const std::string &text, const std::string &key, const std::string &value)
{
    const std::string line = key + " = " + value;
    // The last line of that key (the one that counts) is replaced.
    size_t found = std::string::npos, found_end = 0, at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string here = trimmed(text.substr(at, end - at));
        size_t eq = here.find('=');
        if (!here.empty() && here[0] != '#' && eq != std::string::npos && trimmed(here.substr(0, eq)) == key) {
            found = at;
            found_end = end;
        }
        at = end + 1;
    }
    if (found != std::string::npos)
        return text.substr(0, found) + line + text.substr(found_end);
    std::string out = text;
    if (out.empty())
        out = "# glowmites settings: key = value, one a line\n";
    else if (out.back() != '\n')
        out += '\n';
    return out + line + "\n";
}
