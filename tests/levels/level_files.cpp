// Small stand-ins for a level's files.
#include "levels/level_files.h"

#include <cstring>
#include <string>

#include "lit/fixtures.h"
#include "levels/level_tables.h"

namespace {

bool skipped(const char *name, const char *skip) { return skip && std::strcmp(name, skip) == 0; }

}  // namespace

void write_level_files(int number, const char *skip)
{
    // The files the level's own tables name.
    const level_content &l = level_contents[number - 1];
    // A dark level with a low, harmless relief.
    if (!skipped(l.colour_file, skip) && !skipped(l.bump_file, skip))
        write_picture_pair(l.colour_file, l.bump_file, 640, 80, 40, 50, 60, 10);
    for (int i = 0; i < l.sprite_count; i++) {
        const level_sprite &s = l.sprites[i];
        if (skipped(s.colour_file, skip) || skipped(s.bump_file, skip))
            continue;
        // Frames 3 pixels wide, 4 high; solid (red 200 doubles as height).
        write_picture_pair(s.colour_file, s.bump_file, 3 * s.frames, 4, 200, 80, 40, 30);
    }
}
