// Finding the folder that holds the game's files, at start-up: the folder
// asked for on the command line, then $GLOWMITES_DATA, the working folder,
// the install's data folder, and the data folders beside the program (a moved
// install, and the build tree's data folder).
#ifndef GLOWMITES_GAME_DATA_SEARCH_H
#define GLOWMITES_GAME_DATA_SEARCH_H

#include <string>
#include <vector>

#define DATA_VARIABLE "GLOWMITES_DATA"

struct data_place {
    std::string how;     // how it was named, for messages: "--data", "$GLOWMITES_DATA", ...
    std::string folder;  // "" is the working folder
};

// The places to look, in order.  option: --data (empty when not given);
// env: $GLOWMITES_DATA (null or empty when unset); program_dir: the folder of
// the running program (empty when unknown).
std::vector<data_place> data_places(const std::string &option, const char *env,
                                    const std::string &program_dir);

// Whether folder holds the game's files (its mark file is there).
bool holds_game_files(const std::string &folder);

// Looks through the places in order and sets the data folder to the first
// that holds the game's files.  A place named by the player that does not
// hold them is said on standard error.  When none does: one line on
// standard error listing every place tried, and false.
bool find_data_folder(const std::string &option, const char *env, const std::string &program_dir);

#endif
