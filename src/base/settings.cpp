// The settings file's text: its lines read and checked by one table of
// settings, and one key changed in it.
#include "base/settings.h"

#include "base/console.h"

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
    return "unknown setting \"" + printable(key) + "\"";
}

// Where the text's lines start: after a UTF-8 byte order mark (Notepad
// saves one), which is no part of the first line's key.
static size_t lines_start(const std::string &text) { return text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0; }

// Where a line's setting ends: at its comment ("#" to the end of the line;
// no value holds one), or at its end.
static size_t setting_end(const std::string &line)
{
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line.size() : hash;
}

// The key of a line that sets one ("key = value", blanks and a comment
// around it); "" for a blank line, a comment or a line without "=".
static std::string key_of(const std::string &line)
{
    const std::string setting = line.substr(0, setting_end(line));
    const size_t eq = setting.find('=');
    return eq == std::string::npos ? std::string() : trimmed(setting.substr(0, eq));
}

std::string settings_text_problem(const std::string &text)
{
    if (text.compare(0, 2, "\xff\xfe") == 0 || text.compare(0, 2, "\xfe\xff") == 0)
        return "is UTF-16 text, and the game reads UTF-8 only";
    if (text.find('\0') != std::string::npos)
        return "holds NUL bytes, as no text does";
    return std::string();
}

settings parse_settings(const std::string &text, std::vector<std::string> *problems)
{
    settings s;
    size_t at = lines_start(text);
    for (int line_no = 1; at < text.size(); line_no++) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string raw = text.substr(at, end - at);
        std::string line = trimmed(raw.substr(0, setting_end(raw)));
        at = end + 1;
        if (line.empty())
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

// A line of key set to value in the place of the line old (without its
// "\n"): the old one's comment, with the blanks before it, and its "\r" stay.
static std::string line_instead_of(const std::string &old, const std::string &key, const std::string &value)
{
    const std::string line = key + " = " + value;
    const size_t comment = setting_end(old);
    if (comment < old.size())  // a line of a key has its setting before the comment
        return line + old.substr(old.find_last_not_of(" \t", comment - 1) + 1);
    return line + (!old.empty() && old.back() == '\r' ? "\r" : "");
}

std::string settings_text_with(const std::string &text, const std::string &key, const std::string &value)
{
    // The last line of that key (the one that counts) is replaced.
    size_t found = std::string::npos, found_end = 0, at = lines_start(text);
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (key_of(text.substr(at, end - at)) == key) {
            found = at;
            found_end = end;
        }
        at = end + 1;
    }
    if (found != std::string::npos)
        return text.substr(0, found) + line_instead_of(text.substr(found, found_end - found), key, value) +
               text.substr(found_end);
    // A line added at the end, ended as the file's first line is.
    const size_t first_end = text.find('\n');
    const char *newline =
        first_end != std::string::npos && first_end > 0 && text[first_end - 1] == '\r' ? "\r\n" : "\n";
    std::string out = text;
    if (out.empty())
        out = "# glowmites settings: key = value, one a line\n";
    else if (out.size() > lines_start(out) && out.back() != '\n')
        out += newline;
    return out + key + " = " + value + newline;
}
