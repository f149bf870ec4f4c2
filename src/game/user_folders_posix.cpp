// The XDG folders of the player on a POSIX system: the environment, the
// password database and user-dirs.dirs read as the shell would read its one
// kind of line.
#include "game/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "state/files.h"

std::string user_home()
{
    const char *home = std::getenv("HOME");
    if (!home || !*home) {
        struct passwd *pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home && *home ? home : std::string();
}

// $NAME when it is an absolute path (the rules ignore a relative one), else
// home/fallback; empty without a home.
static std::string xdg_base(const char *name, const char *fallback)
{
    const char *xdg = std::getenv(name);
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string home = user_home();
    return home.empty() ? std::string() : home + "/" + fallback;
}

std::string user_data_home() { return xdg_base("XDG_DATA_HOME", ".local/share"); }

std::string user_dirs_file()
{
    std::string config = xdg_base("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/user-dirs.dirs";
}

// The quoted value of one line: "$HOME/..." or "/...", a backslash taking the
// character after it as it is.  Empty when it is neither.
static std::string quoted_path(const std::string &value, const std::string &home)
{
    if (value.size() < 2 || value[0] != '"')
        return std::string();
    std::string path;
    size_t i = 1;
    for (; i < value.size() && value[i] != '"'; i++) {
        if (value[i] == '\\' && i + 1 < value.size())
            i++;
        path += value[i];
    }
    if (i >= value.size() || value.find_first_not_of(" \t\r", i + 1) != std::string::npos)
        return std::string();  // no closing quote, or something after it
    if (path.compare(0, 5, "$HOME") == 0 && (path.size() == 5 || path[5] == '/')) {
        if (home.empty())
            return std::string();
        path = home + path.substr(5);
    }
    if (path.empty() || path[0] != '/')
        return std::string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string pictures_folder_in(const std::string &text, const std::string &home)
{
    const std::string key = "XDG_PICTURES_DIR=";
    std::string found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        found = quoted_path(line.substr(start + key.size()), home);  // the last line counts
    }
    std::string bare_home = home;
    while (bare_home.size() > 1 && bare_home.back() == '/')
        bare_home.pop_back();
    if (found == bare_home)
        return std::string();  // the home itself: the folder is turned off
    return found;
}

std::string user_pictures_folder()
{
    std::string path = user_dirs_file();
    if (path.empty())
        return std::string();
    std::string why;
    std::FILE *f = open_plain_file(path.c_str(), &why);
    if (!f)
        return std::string();
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < 65536)
        text.append(buffer, n);
    std::fclose(f);
    return pictures_folder_in(text, user_home());
}
