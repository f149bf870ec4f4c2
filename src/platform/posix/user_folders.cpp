// The player's folders on a POSIX system, as the freedesktop.org (XDG) rules
// name them: the home, the data and configuration folders, the settings
// file and the pictures folder, from the environment, the password database
// and the user-dirs.dirs file.
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/whole_file.h"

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

std::string settings_file_path()
{
    std::string config = xdg_base("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/glowmites/glowmites.conf";
}

std::string user_pictures_folder()
{
    std::string path = user_dirs_file();
    if (path.empty())
        return std::string();
    // A user-dirs.dirs is a few lines: its first 64 KiB are more than enough.
    std::vector<unsigned char> bytes;
    std::string why;
    read_whole_file(path.c_str(), 65536, &bytes, &why);
    const std::string text(bytes.begin(), bytes.end());
    return pictures_folder_in(text, user_home());
}

std::string folders_help(const char *installed, const char *beside)
{
    return std::string("The game's files are read from the first folder that holds them: --data DIR,\n"
                       "$GLOWMITES_DATA, the working folder, the installed folder\n") +
           (installed ? installed : "(none)") + ", or " + (beside ? beside : "data") +
           " from the program's folder.\n"
           "Screenshots go to --screenshots DIR; to sss/ in the working folder when the\n"
           "game was started from its files' folder; otherwise to glowmites/ in the\n"
           "pictures folder (xdg-user-dir PICTURES), or $XDG_DATA_HOME/glowmites/sss.\n"
           "Settings stay in $XDG_CONFIG_HOME/glowmites/glowmites.conf (~/.config when\n"
           "unset); options override them for one run.\n";
}
