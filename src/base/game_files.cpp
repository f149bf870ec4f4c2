// The folder the game's files are read from, and the paths of its files.
#include "base/game_files.h"

static std::string folder;

void set_data_folder(const char *dir)
{
    folder = dir ? dir : "";
    // One separator between the folder and a file's name.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
}

const std::string &data_folder() { return folder; }

std::string game_file(const char *name)
{
    if (!name)
        return std::string();
    if (folder.empty())
        return name;
    if (folder == "/")
        return folder + name;
    return folder + "/" + name;
}
