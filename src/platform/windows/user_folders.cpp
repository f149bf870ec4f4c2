// The player's folders on Windows, as the shell knows them: the profile,
// the local application data and the pictures folder.  There is no
// user-dirs.dirs to read.
#include "platform/user_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/windows/wide_path.h"

std::string user_home() { return known_folder(FOLDERID_Profile); }

std::string user_data_home() { return known_folder(FOLDERID_LocalAppData); }

std::string user_dirs_file() { return std::string(); }

std::string user_pictures_folder() { return known_folder(FOLDERID_Pictures); }

std::string settings_file_path()
{
    std::string base = known_folder(FOLDERID_RoamingAppData);
    return base.empty() ? std::string() : base + "\\glowmites\\glowmites.conf";
}

std::string folders_help(const char *installed, const char *beside)
{
    // The game's files are installed in data\ beside the program, where the
    // build keeps them too.
    (void)installed;
    (void)beside;
    return "The game's files are read from the first folder that holds them: --data DIR,\n"
           "%GLOWMITES_DATA%, the working folder, or data\\ in the program's folder.\n"
           "Screenshots go to --screenshots DIR; to sss\\ in the working folder when the\n"
           "game was started from its files' folder; otherwise to glowmites\\ in the\n"
           "Pictures folder, or %LOCALAPPDATA%\\glowmites\\sss without one.\n"
           "Settings stay in %APPDATA%\\glowmites\\glowmites.conf; options override them\n"
           "for one run.\n";
}
