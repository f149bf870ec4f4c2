// Screenshots: the folder of the run, the numbering, the saving and the
// one-time report of a failure; and the frames a replay writes (--frames).
#include "game/screenshots.h"

#include <allegro.h>
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/files.h"
#include "state/state.h"

static std::string folder;
static bool folder_chosen = false;
static bool numbered = false;  // counter continues the folder's numbers
static int counter = 0;
static bool failure_said = false;
static bool frame_failure_said = false;

void reset_screenshots()
{
    folder.clear();
    folder_chosen = false;
    numbered = false;
    counter = 0;
    failure_said = false;
    frame_failure_said = false;
}

// $XDG_DATA_HOME, or ~/.local/share as the XDG rules say; empty if there is
// no home at all.
static std::string user_data_home()
{
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char *home = std::getenv("HOME");
    if (!home || !*home) {
        struct passwd *pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !*home)
        return std::string();
    return std::string(home) + "/.local/share";
}

// mkdir -p; folders made here are private to the player (0700), as the XDG
// rules ask for.  true when the folder exists afterwards.
static bool make_folders(const std::string &path, unsigned mode)
{
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            if (!make_folder(path.substr(0, i), mode, nullptr))
                return false;
        }
    }
    return true;
}

const std::string &screenshot_folder()
{
    if (folder_chosen)
        return folder;
    folder_chosen = true;
    folder = "sss";
    if (access(".", W_OK) == 0)
        return folder;
    std::string home = user_data_home();
    if (home.empty())
        return folder;  // nowhere better: the failure will say why
    folder = home + "/glowmites/sss";
    make_folders(folder, 0700);
    std::fprintf(stderr, "the working folder is read-only: screenshots go to %s\n",
                 folder.c_str());
    return folder;
}

int next_shot_number(const std::string &where)
{
    DIR *dir = opendir(where.c_str());
    if (!dir)
        return 0;
    long long highest = -1;
    while (struct dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strncmp(name, "shot", 4) != 0)
            continue;
        const char *digits = name + 4;
        size_t n = std::strspn(digits, "0123456789");
        if (n < 4 || n > 10 || std::strcmp(digits + n, ".bmp") != 0)
            continue;
        long long number = std::atoll(std::string(digits, n).c_str());
        if (number > highest)
            highest = number;
    }
    closedir(dir);
    if (highest >= INT_MAX)
        return INT_MAX;
    return (int)(highest + 1);
}

int save_screenshot(BITMAP *shot, BITMAP *frame, const std::string &where, int number,
                    std::string *why)
{
    char name[64];
    std::snprintf(name, sizeof name, "shot%04i.bmp", number);
    std::string path = where + "/" + name;
    if (!shot || !frame) {
        *why = "no picture to save";
        return -1;
    }
    blit(frame, shot, 0, VIEW_TOP, 0, 0, FRAME_W, VIEW_H);
    if (!make_folder(where, 0755, why))
        return -1;
    errno = 0;
    if (save_bmp(path.c_str(), shot, nullptr) != 0) {
        int err = errno;
        *why = err ? std::strerror(err) : "the file cannot be written";
        if (access(where.c_str(), W_OK) != 0)
            *why = "the folder " + where + " cannot be written: " + std::strerror(errno);
        return -1;
    }
    return 0;
}

int take_screenshot(BITMAP *shot, BITMAP *frame)
{
    const std::string &where = screenshot_folder();
    if (!numbered) {
        counter = next_shot_number(where);
        numbered = true;
    }
    int number = counter;
    if (counter < INT_MAX)
        counter++;
    std::string why;
    if (save_screenshot(shot, frame, where, number, &why) == 0)
        return 0;
    if (!failure_said) {
        char name[64];
        std::snprintf(name, sizeof name, "shot%04i.bmp", number);
        std::fprintf(stderr, "cannot save the screenshot %s/%s: %s (no further screenshot failure is reported)\n",
                     where.c_str(), name, why.c_str());
        failure_said = true;
    }
    return -1;
}

void write_replay_frame(const std::string &where, long pass, BITMAP *frame)
{
    std::string why;
    if (!make_folder(where, 0755, &why)) {
        if (!frame_failure_said)
            std::fprintf(stderr, "%s: the frames cannot be written\n", why.c_str());
        frame_failure_said = true;
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frame%06ld.bmp", pass);
    std::string path = where + name;
    if (save_bmp(path.c_str(), frame, nullptr) != 0 && !frame_failure_said) {
        std::fprintf(stderr, "cannot write the frame %s: %s\n", path.c_str(), std::strerror(errno));
        frame_failure_said = true;
    }
}
