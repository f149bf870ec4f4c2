// The game files' fingerprint: the names come from the level tables and the
// font's name; every file is read whole and hashed.
#include "game/fingerprint.h"

#include <set>
#include <string>
#include <vector>

#include "base/fnv1a.h"
#include "base/game_files.h"
#include "platform/whole_file.h"
#include "levels/level_tables.h"

// Every picture of every level, and the font: the files whose bytes reach
// the frames.
static std::set<std::string> frame_files()
{
    std::set<std::string> names = {GAME_FONT_FILE};
    for (const level_content &c : level_contents) {
        names.insert(c.colour_file);
        names.insert(c.bump_file);
        for (int i = 0; i < c.sprite_count; i++) {
            names.insert(c.sprites[i].colour_file);
            names.insert(c.sprites[i].bump_file);
        }
    }
    return names;
}

// Its size and 64-bit FNV-1a hash; a file that cannot be read (or is no
// plain file, which the game does not read either) is missing.
static replay_data_file fingerprint_of(const std::string &name)
{
    replay_data_file f{name, REPLAY_FILE_MISSING, 0};
    std::vector<unsigned char> bytes;
    std::string why;
    if (read_whole_file(game_file(name.c_str()).c_str(), (size_t)-1, &bytes, &why) != 0)
        return f;
    unsigned long long hash = FNV1A_START;
    for (unsigned char byte : bytes)
        hash = fnv1a(hash, byte);
    f.size = bytes.size();
    f.hash = hash;
    return f;
}

std::vector<replay_data_file> game_data_fingerprint()
{
    std::vector<replay_data_file> files;
    for (const std::string &name : frame_files())
        files.push_back(fingerprint_of(name));
    return files;
}
