// The XDG folders of the player on a POSIX system: the environment, the
// password database and the user-dirs.dirs file.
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
