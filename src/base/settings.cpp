// The settings file's text: its lines read and checked by one table of
// settings, and one key changed in it.
#include "base/settings.h"

static std::string trimmed(const std::string &s)
{
    const char *blank = " \t\r";
    size_t from = s.find_first_not_of(blank);
    if (from == std::string::npos)
        return std::string();
    size_t to = s.find_last_not_of(blank);
    return s.substr(from, to - from + 1);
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

namespace {

enum setting_kind { SETTING_DISPLAY, SETTING_NUMBER, SETTING_YES_NO };

// Every setting, once: its key, the kind of value it takes, a number's
// range, and the field it fills (the display mode has a field of its own).
struct setting_row {
    const char *key;
    setting_kind kind;
    number_range range;
    int settings::*field;
};

const setting_row setting_table[] = {
    {"display", SETTING_DISPLAY, {0, 0}, nullptr},
    {"scale", SETTING_NUMBER, SCALE_RANGE, &settings::scale},
    {"camera", SETTING_NUMBER, CAMERA_RANGE, &settings::camera},
    {"music_volume", SETTING_NUMBER, VOLUME_RANGE, &settings::music_volume},
    {"sound_volume", SETTING_NUMBER, VOLUME_RANGE, &settings::sound_volume},
    {"mute", SETTING_YES_NO, {0, 1}, &settings::mute},
};

}  // namespace

// One row's value into *s; the words of the complaint otherwise.
static std::string take_value(const setting_row &row, const std::string &value, settings *s)
{
    const std::string key = row.key;
    int n = 0;
    switch (row.kind) {
    case SETTING_DISPLAY:
        if (display_mode_named(value) != DISPLAY_DEFAULT) {
            s->display = display_mode_named(value);
            return std::string();
        }
        return key + " is " DISPLAY_WINDOW_NAME ", " DISPLAY_FULLSCREEN_NAME " or " DISPLAY_FULLSCREEN_640_NAME;
    case SETTING_NUMBER:
        if (!whole_number(value, row.range, &n))
            return key + " is a whole number from " + std::to_string(row.range.lo) + " to " +
                   std::to_string(row.range.hi);
        break;
    case SETTING_YES_NO:
        if (!yes_or_no(value, &n))
            return key + " is yes or no";
        break;
    }
    s->*row.field = n;
    return std::string();
}

// One key's value into *s; the words of the complaint otherwise.
static std::string take_setting(const std::string &key, const std::string &value, settings *s)
{
    for (const setting_row &row : setting_table)
        if (key == row.key)
            return take_value(row, value, s);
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
