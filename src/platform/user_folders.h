// The player's own folders as the freedesktop.org (XDG) rules name them: the
// data folder and the pictures folder.  The pictures folder is read from
// user-dirs.dirs directly (the line XDG_PICTURES_DIR="$HOME/Pictures"), the
// way xdg-user-dir finds it, without running any program.
#ifndef GLOWMITES_PLATFORM_USER_FOLDERS_H
#define GLOWMITES_PLATFORM_USER_FOLDERS_H

#include <string>

// The home folder: $HOME, else the password database's; empty if none.
std::string user_home();

// $XDG_DATA_HOME, or ~/.local/share; empty if there is no home at all.
std::string user_data_home();

// $XDG_CONFIG_HOME/user-dirs.dirs, or under ~/.config; empty without a home.
std::string user_dirs_file();

// The pictures folder that the text of a user-dirs.dirs names, with home for
// "$HOME"; empty when it names none, names the home itself (the folder
// turned off, as the rules say) or names it in a form not understood.
std::string pictures_folder_in(const std::string &user_dirs_text, const std::string &home);

// The player's pictures folder, from user_dirs_file(); empty when none.
std::string user_pictures_folder();

// The paragraph of --help that says where the game reads and writes on this
// system: the folders its files are looked in (installed: the install's
// data folder, null for none; beside: the data folder's place from the
// program's folder, null for the build's data/), where screenshots go and
// where the settings stay.  Lines of at most 79 characters, each ending in
// "\n".
std::string folders_help(const char *installed, const char *beside);

// The player's settings file: $XDG_CONFIG_HOME/glowmites/glowmites.conf, or
// under ~/.config (on Windows in the roaming application data); empty when
// there is no home at all.
std::string settings_file_path();

#endif
