// The search for the game's files at start-up.  Where the running program
// is, platform/process.h asks the system (running_program_dir).
#include "game/data_search.h"

#include <cstdio>

#include "base/console.h"
#include "base/game_files.h"
#include "platform/files.h"
#include "game/options.h"

// Builds the list of candidate folders and takes the first one that holds the mark file. The order
// in which data_places adds entries is therefore their priority. find_data_folder tests each with
// holds_game_files, then either hands the winner to set_data_folder or reports the whole list and
// leaves the data folder unset.
std::vector<data_place> data_places(const std::string &option, const char *env,
                                    const std::string &program_dir)
{
    std::vector<data_place> places;
    if (!option.empty())
        places.push_back({"--data", option});
    if (env && *env)
        places.push_back({"$" DATA_VARIABLE, env});
    // Added unconditionally, so the list is never empty. Labels of places the player did not name
    // must not start with '-' or '$', since find_data_folder tells them apart by that first
    // character.
    places.push_back({"the working folder", ""});
#ifdef GLOW_INSTALLED_DATA_DIR
    places.push_back({"the installed folder", GLOW_INSTALLED_DATA_DIR});
#endif
    // With an empty program_dir the joined path would become "/data", a folder at the root.
    if (!program_dir.empty()) {
#ifdef GLOW_DATA_FROM_BINDIR
        places.push_back({"beside the program", program_dir + "/" + GLOW_DATA_FROM_BINDIR});
#endif
        // The build tree: the generated files sit in data/ beside the programs.
        places.push_back({"beside the program", program_dir + "/data"});
    }
    return places;
}

bool holds_game_files(const std::string &folder)
{
    // An empty folder gets no slash, which would turn the relative name into one at the root.
    std::string mark = folder.empty() ? GAME_FILES_MARK : folder + "/" + GAME_FILES_MARK;
    return is_readable_plain_file(mark.c_str());
}

// A folder as a message shows it: named from outside, so made printable.
static std::string shown(const data_place &place)
{
    if (!place.folder.empty())
        return printable(place.folder);
    std::string cwd = working_folder();
    return cwd.empty() ? "." : printable(cwd);
}

bool find_data_folder(const std::string &option, const char *env, const std::string &program_dir)
{
    std::vector<data_place> places = data_places(option, env, program_dir);
    for (size_t i = 0; i < places.size(); i++) {
        if (!holds_game_files(places[i].folder))
            continue;
        // A folder the player named and that was passed over deserves a word.
        for (size_t j = 0; j < i; j++)
            if (places[j].how[0] == '-' || places[j].how[0] == '$')
                std::fprintf(stderr, "%s: %s %s does not hold the game's files (no %s there); using %s\n",
                             program_name(), places[j].how.c_str(), shown(places[j]).c_str(), GAME_FILES_MARK,
                             shown(places[i]).c_str());
        set_data_folder(places[i].folder.c_str());
        return true;
    }
    std::string tried;
    for (const data_place &place : places) {
        if (!tried.empty())
            tried += ", ";
        tried += shown(place) + " (" + place.how + ")";
    }
    std::fprintf(stderr, "%s: cannot find the game's files (%s) in any of: %s\n", program_name(),
                 GAME_FILES_MARK, tried.c_str());
    return false;
}
