// Where the game's files are: the one folder that every file the game reads
// (level pictures, sprite strips, font, glass sound, music) comes from.
// Start-up finds it; everything that opens a game file names it through
// game_file().  Until start-up says otherwise it is the working folder.
// Also the one way the game (and its tools) make a folder they write into.
#ifndef GLOWMITES_STATE_FILES_H
#define GLOWMITES_STATE_FILES_H

#include <cstdio>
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

// Makes the folder path when it is missing (its parent must exist), with
// the permissions mode.  true when path is a folder afterwards; otherwise
// false, and *why (when given) holds the reason in plain words naming path.
bool make_folder(const std::string &path, unsigned mode, std::string *why);

// Opens path for reading when it is a regular file.  Anything else is
// refused without waiting on it (a FIFO would hold the game until someone
// writes into it; a folder or a device is no game file): null, and *why says
// why in plain words ("is a FIFO, not a file", "No such file or directory").
std::FILE *open_plain_file(const char *path, std::string *why);

// The same as a descriptor (-1 when refused; errno then holds the error of
// the call that failed, or EINVAL for a file that is not a regular one).
int open_plain_fd(const char *path, std::string *why);

// What a file of this type (st_mode) that is not a regular file is, in the
// words of a refusal: "is a FIFO, not a file", "is a folder, not a file".
std::string not_a_plain_file(unsigned mode);

// true when path is a regular file (for files a library opens itself);
// otherwise false and *why as above.
bool is_plain_file(const char *path, std::string *why);

// Makes the folder path and every missing folder above it, each with the
// permissions mode.  true when path is a folder afterwards; otherwise false,
// and *why (when given) names the first folder that could not be made and
// the reason (the real one: a read-only parent is named as itself, not as a
// missing folder further down).
bool make_folders(const std::string &path, unsigned mode, std::string *why);

#endif
