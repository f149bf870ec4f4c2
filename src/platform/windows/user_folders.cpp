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
