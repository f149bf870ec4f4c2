// Reading user-dirs.dirs, the freedesktop.org desktops' list of the player's
// folders: its XDG_PICTURES_DIR line, as the shell would read its one kind of
// line.  Where the folders are is each system's own (platform/posix,
// platform/windows).
#include "platform/user_folders.h"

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
