// The frames a replay writes: each written whole, replacing a frame of an
// earlier run, never what a symbolic link there points to.
#include "game/frames.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/bmp_bytes.h"
#include "base/console.h"
#include "platform/files.h"
#include "platform/whole_file.h"

static bool frames_stopped = false;

void reset_frames() { frames_stopped = false; }

// Writes one frame file; empty on success, otherwise the reason.
static std::string write_frame_file(const std::string &where, const std::string &path, BITMAP *frame)
{
    std::string why;
    std::vector<unsigned char> bytes;
    if (!make_folder(where, 0755, &why))
        return why;
    if (!bmp_bytes(frame, &bytes))
        return "no memory for the picture";
    // A frame of an earlier run of the same name is replaced: removed, never
    // written through (it may be a symbolic link to anything).
    if (int failed = write_whole_file(path, bytes, FILE_REPLACE))
        return std::strerror(failed);
    return std::string();
}

bool write_replay_frame(const std::string &where, long pass, BITMAP *frame)
{
    if (frames_stopped)
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "/frame%06ld.bmp", pass);
    std::string path = where + name;
    std::string why = write_frame_file(where, path, frame);
    if (why.empty())
        return true;
    std::fprintf(stderr, "cannot write the frame %s: %s (no further frame is written)\n", printable(path).c_str(),
                 printable(why).c_str());
    frames_stopped = true;
    return false;
}

bool frames_failed() { return frames_stopped; }
