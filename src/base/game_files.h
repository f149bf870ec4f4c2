// Where the game's files are: the one folder that every file the game reads
// (level pictures, sprite strips, font, glass sound, music) comes from.
// Start-up finds it; everything that opens a game file names it through
// game_file().  Until start-up says otherwise it is the working folder.
#ifndef GLOWMITES_BASE_GAME_FILES_H
#define GLOWMITES_BASE_GAME_FILES_H

#include <string>

// The file every folder of the game's files holds; start-up looks for it.
#define GAME_FILES_MARK "level1_c.bmp"

// The two files start-up reads besides the levels' (which the level tables
// name): the narration font and the sound of a burst.
#define GAME_FONT_FILE "font.bmp"
#define GAME_GLASS_FILE "glass.wav"

// dir null or "" is the working folder (bare file names, as the game always
// read them).
void set_data_folder(const char *dir);
const std::string &data_folder();

// The path of one of the game's files: name itself in the working folder,
// otherwise data_folder()/name.
std::string game_file(const char *name);

#endif
