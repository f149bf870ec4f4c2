// Screenshots: the folder of the run (the one asked for, the working
// folder's sss/ or the player's pictures folder), the numbering, the saving,
// the shots stopped by a failure until S is pressed again and what is said
// about it.
#include "game/screenshots.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "state/state.h"
#include "base/bmp_bytes.h"
#include "base/console.h"
#include "base/game_files.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/whole_file.h"

// A shot whose number is taken tries the next free one; this many taken in
// a row means another program is saving shots there as fast as we are, and
// this shot is given up.
static const int SHOT_TRIES = 16;

static std::string asked_folder;  // --screenshots DIR
static std::string folder;
static unsigned folder_mode = 0755;  // for the folders made on the way to it
static bool folder_chosen = false;
static bool numbered = false;  // counter continues the folder's numbers
static long long counter = 0;  // the number the next shot tries first
static bool shots_off = false;      // a shot failed while S was held
static bool numbers_ended = false;  // past shot2147483647: no more shots in this run
static std::string reason_said;     // the reason of the last failure said

void reset_screenshots()
{
    asked_folder.clear();
    folder.clear();
    folder_mode = 0755;
    folder_chosen = false;
    numbered = false;
    counter = 0;
    shots_off = false;
    numbers_ended = false;
    reason_said.clear();
}

void choose_screenshot_folder(const std::string &asked)
{
    asked_folder = asked;
    folder_chosen = false;
}

// Whether the game was started from its own folder: the working folder is
// the folder of the game's files.
static bool started_from_game_folder()
{
    if (data_folder().empty())
        return true;
    return same_place(".", data_folder().c_str());
}

// The player's folder for the shots: pictures/glowmites, else the data
// folder's glowmites/sss (private to the player, 0700, as the XDG rules ask
// for); empty with no home at all.
static std::string player_shot_folder(unsigned *mode)
{
    std::string pictures = user_pictures_folder();
    if (!pictures.empty()) {
        *mode = 0755;
        return path_in(pictures, "glowmites");
    }
    std::string home = user_data_home();
    if (home.empty())
        return std::string();
    *mode = 0700;
    return path_in(path_in(home, "glowmites"), "sss");
}

// sss/ in the working folder when the game was started from its own folder
// (its designed place) and that folder can be written, or the folder asked
// for; otherwise the player's pictures folder.  A folder other than sss/ is
// said once, at the first shot.
const std::string &screenshot_folder()
{
    if (folder_chosen)
        return folder;
    folder_chosen = true;
    folder = "sss";
    if (!asked_folder.empty()) {
        folder = asked_folder;
        std::fprintf(stderr, "screenshots go to %s\n", printable(folder).c_str());
        return folder;
    }
    const bool writable = folder_writable(".");
    if (writable && started_from_game_folder())
        return folder;
    std::string mine = player_shot_folder(&folder_mode);
    if (mine.empty())
        return folder;  // nowhere better: the failure will say why
    folder = mine;
    const char *because = writable ? "" : "the working folder is read-only";
    std::string why;
    if (make_folders(folder, folder_mode, &why)) {
        std::fprintf(stderr, "%s%sscreenshots go to %s\n", because, *because ? ": " : "", printable(folder).c_str());
    } else {
        // The shots will fail for the same reason: it is said once, here.
        std::fprintf(stderr, "%s%sscreenshots cannot go to %s: %s\n", because, *because ? ", and " : "",
                     printable(folder).c_str(), printable(why).c_str());
        reason_said = why;
    }
    return folder;
}

long long next_shot_number(const std::string &where)
{
    std::vector<std::string> names;
    if (!folder_names(where, &names))
        return 0;
    long long highest = -1;
    for (const std::string &entry : names) {
        // Named as the folder matches names: where it takes SHOT0041.BMP for
        // shot0041.bmp, that is a shot too.
        if (!same_name(entry.substr(0, 4), "shot"))
            continue;
        const char *digits = entry.c_str() + 4;
        size_t n = std::strspn(digits, "0123456789");
        if (n < 4 || n > 10 || !same_name(digits + n, ".bmp"))
            continue;
        long long number = std::atoll(std::string(digits, n).c_str());
        if (number > highest)
            highest = number;
    }
    return highest + 1;
}

static std::string shot_name(long long number)
{
    char name[64];
    std::snprintf(name, sizeof name, "shot%04lld.bmp", number);
    return name;
}

int save_screenshot(BITMAP *shot, BITMAP *frame, const std::string &where, long long number, std::string *why)
{
    if (!shot || !frame) {
        *why = "no picture to save";
        return -1;
    }
    blit(frame, shot, 0, VIEW_TOP, 0, 0, FRAME_W, VIEW_H);
    std::vector<unsigned char> bytes;
    if (!bmp_bytes(shot, &bytes)) {
        *why = "no memory for the picture";
        return -1;
    }
    if (!make_folders(where, folder_chosen && where == folder ? folder_mode : 0755, why))
        return -1;
    int failed = write_whole_file(path_in(where, shot_name(number)), bytes, FILE_NEW);
    if (failed == 0 || failed == EEXIST)
        return failed;
    *why = std::strerror(failed);
    return -1;
}

// A failure's reason on standard error, unless it was the last one said:
// pressing S again on a full disk says nothing new, even when a shot or two
// found room in between.
static void say_shot_failure(const std::string &where, long long number, const std::string &why)
{
    if (why == reason_said)
        return;
    std::fprintf(stderr, "cannot save the screenshot %s: %s (no further screenshot until S is pressed again)\n",
                 printable(path_in(where, shot_name(number))).c_str(), printable(why).c_str());
    reason_said = why;
}

// The run's next shot, at the first free number from the counter on.
static shot_result take_shot(BITMAP *shot, BITMAP *frame)
{
    const std::string &where = screenshot_folder();
    if (!numbered) {
        counter = next_shot_number(where);
        numbered = true;
    }
    std::string why;
    for (int tries = 0; tries < SHOT_TRIES; tries++) {
        if (counter > INT_MAX) {
            std::fprintf(stderr,
                         "the screenshot numbers in %s have run out (%s is the last there can be): "
                         "no further screenshot is saved\n",
                         printable(where).c_str(), shot_name(INT_MAX).c_str());
            numbers_ended = true;
            return SHOT_FAILED;
        }
        int saved = save_screenshot(shot, frame, where, counter, &why);
        if (saved == 0) {
            counter++;
            return SHOT_SAVED;
        }
        if (saved != EEXIST) {
            say_shot_failure(where, counter, why);
            return SHOT_FAILED;
        }
        // Taken, by another game in the same folder or by anything else of
        // that name: past the highest number there now.
        counter = std::max(counter + 1, next_shot_number(where));
    }
    say_shot_failure(where, counter, "every number tried was taken by another program saving shots there");
    return SHOT_FAILED;
}

shot_result screenshot_pass(bool held, BITMAP *shot, BITMAP *frame)
{
    if (!held) {
        shots_off = false;
        return SHOT_NONE;
    }
    if (shots_off || numbers_ended)
        return SHOT_NONE;
    shot_result result = take_shot(shot, frame);
    if (result == SHOT_FAILED)
        shots_off = true;
    return result;
}
