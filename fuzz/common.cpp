// What every fuzz target shares: headless Allegro, scratch files under
// /dev/shm, the picture pair split and the stop on a broken promise.
#include "common.h"

#include <allegro.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

void start_fuzz_allegro()
{
    static bool started = false;
    // Fuzz targets call this for each input, so repeat calls return here; the flag is set only
    // once the whole set-up has succeeded.
    if (started)
        return;
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        fuzz_fail("Allegro cannot start without a system driver");
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    started = true;
}

// The folder and the files made in it, removed when the process ends (a
// crashing run leaves them: they are the input that crashed, in memory).
static std::string scratch_dir;
static std::vector<std::string> scratch_files;

static void remove_scratch()
{
    // Files go first, because rmdir removes only an empty folder.
    for (const std::string &f : scratch_files)
        unlink(f.c_str());
    if (!scratch_dir.empty())
        rmdir(scratch_dir.c_str());
}

std::string scratch_path(const char *name)
{
    if (scratch_dir.empty()) {
        struct stat st;
        const char *tmp = std::getenv("TMPDIR");
        std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        scratch_dir = base + "/glowmites-fuzz-" + std::to_string(getpid());
        // A folder left by an earlier process with the same id is reused, so EEXIST is no failure.
        if (mkdir(scratch_dir.c_str(), 0700) != 0 && errno != EEXIST)
            fuzz_fail("cannot make the scratch folder under /dev/shm");
        // Registered after both statics are constructed, so at exit it runs before their
        // destructors.
        std::atexit(remove_scratch);
    }
    std::string path = scratch_dir + "/" + name;
    bool known = false;
    // Targets reuse the same names for each input; recording a path once keeps the list from
    // growing with the run.
    for (const std::string &f : scratch_files)
        known = known || f == path;
    if (!known)
        scratch_files.push_back(path);
    return path;
}

std::string write_scratch(const char *name, const uint8_t *data, size_t size)
{
    std::string path = scratch_path(name);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        fuzz_fail("cannot write a scratch file");
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the condition so that the file is closed even after a short write; it
    // also reports data that failed to flush.
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        fuzz_fail("cannot write a scratch file");
    return path;
}

picture_pair_input split_picture_pair(const uint8_t *data, size_t size)
{
    picture_pair_input in = {data, size, nullptr, 0};
    if (size < 6)
        return in;
    uint32_t first = (uint32_t)data[2] | ((uint32_t)data[3] << 8) | ((uint32_t)data[4] << 16) |
                     ((uint32_t)data[5] << 24);
    // With size 100 and first 60, colour gets bytes 0..59 and bump the 40 from 60; first 100 would
    // leave bump empty, so the input stays one picture.
    if (first >= 6 && first < size) {
        in.colour_size = first;
        in.bump = data + first;
        in.bump_size = size - first;
    }
    return in;
}

unsigned reserved_word(const uint8_t *data, size_t size, int which)
{
    // Word 0 is at bytes 6..7 and word 1 at 8..9, so a 9-byte input gives 0 for word 1.
    size_t at = 6 + 2 * (size_t)which;
    return at + 2 <= size ? (unsigned)(data[at] | (data[at + 1] << 8)) : 0;
}

void fuzz_fail(const char *what)
{
    std::fprintf(stderr, "fuzz target: broken promise: %s\n", what);
    std::fflush(stderr);
    // abort skips the atexit handlers, so remove_scratch does not run.
    std::abort();
}
