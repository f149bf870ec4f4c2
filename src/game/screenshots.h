// Screenshots of the level view while S is held: where they go, how they are
// numbered, and what is said when they cannot be saved.
//
// The folder is chosen at the first screenshot of a run: the one asked for
// (--screenshots DIR); sss/ in the working folder when the game was started
// from its own folder and can write there (the game's old place); otherwise
// glowmites/ in the player's pictures folder (platform/user_folders.h), or
// glowmites/sss in the player's data folder when there is none.  Numbers
// continue after the highest shot already in the folder.  A shot never replaces anything: a number in use
// (by another game in the same folder, or by anything else of that name) is
// passed over for the next free one, and past shot2147483647 the shots end.
//
// A shot that cannot be saved stops the shots until S is released and
// pressed again; a full disk thus costs one failed write per press of S, and
// leaves no part of a picture behind.
#ifndef GLOWMITES_GAME_SCREENSHOTS_H
#define GLOWMITES_GAME_SCREENSHOTS_H

#include <string>

struct BITMAP;

enum shot_result { SHOT_SAVED, SHOT_NONE, SHOT_FAILED };

// One pass as far as screenshots go; held says whether S is held in it.
// While S is held each pass saves the level view (frame rows 20..99, through
// shot) as the run's next shot; after a failure none until a pass without S.
// A failure's reason is said on standard error, naming the file, unless it
// is the reason said last.
shot_result screenshot_pass(bool held, BITMAP *shot, BITMAP *frame);

// Saves the level view of frame as folder/shot%04lld.bmp with number, making
// the folder (and those above it) when missing.  0 on success; EEXIST when
// the name is in use (nothing was touched); otherwise -1 with the reason in
// *why.
int save_screenshot(BITMAP *shot, BITMAP *frame, const std::string &folder, long long number, std::string *why);

// The number after the highest "shotNNNN.bmp" in folder (0 when none); past
// INT_MAX when no number is left.
long long next_shot_number(const std::string &folder);

// The folder asked for on the command line (empty: the game chooses), for
// the run's first shot.
void choose_screenshot_folder(const std::string &asked);

// Where this run's screenshots go (chosen on first use: said on standard
// error when it is not sss/), and forgetting everything of the run (tests).
const std::string &screenshot_folder();
void reset_screenshots();

#endif
