// make_assets: writes every file the game reads (level pictures, sprite
// strips, font, glass sound, music) into the folder given on the command line,
// and the desktop icons into a second folder when one is given (the game never
// reads them, so they stay out of its folder).  Everything is made here from
// our own code and seeds, so two runs write the same bytes.
#include "audio.h"
#include "font.h"
#include "icons.h"
#include "levels.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [ICON_FOLDER]\n", argv[0]);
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
    if (!ok) {
        std::fprintf(stderr, "make_assets: some files could not be written into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
