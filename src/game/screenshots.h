// Screenshots of the level view while S is held: where they go, how they are
// numbered, and what is said when they cannot be saved.  Also the frames a
// replay writes when asked (--frames).
//
// The folder is chosen at the first screenshot of a run: sss/ in the working
// folder when that folder can be written (the game's old place), otherwise
// $XDG_DATA_HOME/glowmites/sss.  Numbers continue after the highest shot
// already in the folder, so a run never overwrites an earlier run's pictures.
#ifndef GLOWMITES_GAME_SCREENSHOTS_H
#define GLOWMITES_GAME_SCREENSHOTS_H

#include <string>

struct BITMAP;

// Saves the level view (frame rows 20..99) through shot as the run's next
// shot; the number advances whether or not the save worked.  The first
// failure of a run is said on standard error with its reason; later ones are
// not.  0 on success.
int take_screenshot(BITMAP *shot, BITMAP *frame);

// Saves the level view of frame as folder/shot%04i.bmp with counter, making
// the folder when missing.  0 on success; on failure *why holds the reason.
int save_screenshot(BITMAP *shot, BITMAP *frame, const std::string &folder, int counter,
                    std::string *why);

// The number after the highest "shotNNNN.bmp" in folder (0 when none).
int next_shot_number(const std::string &folder);

// Writes frame as folder/frameNNNNNN.bmp (the folder made when missing); the
// first failure is said on standard error.
void write_replay_frame(const std::string &folder, long pass, BITMAP *frame);

// Where this run's screenshots go (chosen on first use), and forgetting it
// (tests).
const std::string &screenshot_folder();
void reset_screenshots();

#endif
