// make_assets: writes every file the game reads (level pictures, sprite
// strips, font, glass sound, music) into the folder given on the command line,
// and the desktop icons into a second folder when one is given (the game never
// reads them, so they stay out of its folder).  Everything is made here from
// our own code and seeds, so two runs write the same bytes.
//
//   make_assets OUTPUT_FOLDER [ICON_FOLDER]
//   make_assets --list        the names of the files the game reads, a line each
//
// Which files the game reads comes from the game's own level tables (the
// levels' pictures, the sprites' strips, the music) and its start-up (the
// font, the glass sound); the build installs exactly this list.
#include "audio.h"
#include "font.h"
#include "icons.h"
#include "levels.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/game_files.h"
#include "levels/level_tables.h"

// Every file the game reads, each once, in the order the game meets them.
static std::vector<std::string> game_files()
{
    std::vector<std::string> files;
    auto add = [&files](const char *name) {
        if (name && std::find(files.begin(), files.end(), name) == files.end())
            files.push_back(name);
    };
    add(GAME_GLASS_FILE);
    add(GAME_FONT_FILE);
    for (const level_content &level : level_contents) {
        add(level.colour_file);
        add(level.bump_file);
        for (int i = 0; i < level.sprite_count; i++) {
            add(level.sprites[i].colour_file);
            add(level.sprites[i].bump_file);
        }
        add(level.music);
    }
    return files;
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const std::string &name : game_files())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [ICON_FOLDER]\n       %s --list\n", argv[0], argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    bool ok = make_levels(dir);
    ok = make_sprites(dir) && ok;
    ok = make_font(dir) && ok;
    ok = make_glass(dir) && ok;
    ok = make_music(dir) && ok;
    if (argc == 3)
        ok = make_icons(argv[2]) && ok;
    // Every file the game reads must have been made: a level, sprite or
    // tune named in the tables with nothing here to paint or play it is a
    // fault of the generator.
    for (const std::string &name : game_files()) {
        struct stat st;
        if (stat((dir + "/" + name).c_str(), &st) != 0) {
            std::fprintf(stderr, "make_assets: the game reads %s, but nothing made it\n", name.c_str());
            ok = false;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "make_assets: some files could not be written into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
