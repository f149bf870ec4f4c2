// Small stand-ins for a level's files, written into the working folder: the
// level's picture pair and every sprite strip it loads.
#ifndef GLOWMITES_TESTS_LEVELS_LEVEL_FILES_H
#define GLOWMITES_TESTS_LEVELS_LEVEL_FILES_H

#include <string>

// Writes every picture of level `number` (1..6); `skip` names one file left
// out (its loads fail).
void write_level_files(int number, const char *skip = nullptr);

#endif
