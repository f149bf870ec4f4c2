// Writing replay files.  A recording goes into a new file beside the one
// asked for, which it replaces once it holds a game, so that a game that
// never started, or a recording refused, leaves the old file as it was; and
// what is recorded reaches the file at least once a second, so that a killed
// game leaves a replay of all but its last second (read as cut short).  The
// new file's name carries the recording game's process number, so that one
// a killed game left is known and removed by the next recording into its
// folder.  Also a whole replay made in memory, for tests and tools.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "record/replay.h"

// What is recorded is written at least once a second, and sooner once this
// much waits.
enum { WRITE_AT_BYTES = 64 * 1024 };

// Held while a recording changes: a recording finished as the process ends
// (finish_replay_at_exit, on any thread) waits for the pass being written.
static std::mutex writing;

static void put16(std::vector<unsigned char> *b, unsigned v)
{
    b->push_back((unsigned char)(v & 255));
    b->push_back((unsigned char)((v >> 8) & 255));
}

static void put32(std::vector<unsigned char> *b, unsigned long v)
{
    for (int i = 0; i < 4; i++)
        b->push_back((unsigned char)((v >> (8 * i)) & 255));
}

static void put64(std::vector<unsigned char> *b, unsigned long long v)
{
    put32(b, (unsigned long)(v & 0xffffffffu));
    put32(b, (unsigned long)(v >> 32));
}

// The header and the list of game files, each named once, in order.
static void put_header(std::vector<unsigned char> *b, int program, int start_level, unsigned seed,
                       std::vector<replay_data_file> files)
{
    b->insert(b->end(), REPLAY_MAGIC, REPLAY_MAGIC + sizeof REPLAY_MAGIC);
    put16(b, REPLAY_VERSION);
    b->push_back((unsigned char)program);
    b->push_back((unsigned char)start_level);
    put32(b, seed);
    put32(b, 0);
    std::sort(files.begin(), files.end(),
              [](const replay_data_file &x, const replay_data_file &y) { return x.name < y.name; });
    files.erase(std::unique(files.begin(), files.end(),
                            [](const replay_data_file &x, const replay_data_file &y) { return x.name == y.name; }),
                files.end());
    b->push_back('D');
    put16(b, (unsigned)files.size());
    for (const replay_data_file &f : files) {
        b->push_back((unsigned char)f.name.size());
        b->insert(b->end(), f.name.begin(), f.name.end());
        put64(b, f.size);
        put64(b, f.hash);
    }
}

static void put_pass(std::vector<unsigned char> *b, int program, const replay_pass &pass)
{
    b->push_back('P');
    size_t count = pass.ticks.size();
    int keys = pass.keys & (REPLAY_KEY_S | REPLAY_KEY_A | REPLAY_KEY_Y);
    bool picture = program == REPLAY_CAMERA_PROGRAM && (pass.keys & REPLAY_PICTURE) && pass.picture.size() >= 2;
    b->push_back((unsigned char)(keys | (picture ? REPLAY_PICTURE : 0)));
    put32(b, (unsigned long)count);
    for (const replay_tick &t : pass.ticks) {
        unsigned q = t.key_q ? 0x80 : 0;
        if (program == REPLAY_MOUSE_PROGRAM) {
            put16(b, (unsigned)(short)t.pointer_x);
            put16(b, (unsigned)(short)t.pointer_y);
            b->push_back((unsigned char)((t.buttons & 3) | q));
        } else {
            b->push_back((unsigned char)q);
        }
    }
    if (picture)
        b->insert(b->end(), pass.picture.begin(), pass.picture.end());
}

static void put_end(std::vector<unsigned char> *b, long passes, long ticks)
{
    b->push_back('E');
    put32(b, (unsigned long)passes);
    put32(b, (unsigned long)ticks);
}

std::vector<unsigned char> replay_bytes(int program, int start_level, unsigned seed,
                                        const std::vector<replay_data_file> &data_files,
                                        const std::vector<replay_pass> &passes)
{
    std::vector<unsigned char> b;
    put_header(&b, program, start_level, seed, data_files);
    long ticks = 0;
    for (const replay_pass &p : passes) {
        put_pass(&b, program, p);
        ticks += (long)p.ticks.size();
    }
    put_end(&b, (long)passes.size(), ticks);
    return b;
}

// Whether a recording may replace what file is now: nothing, an empty file,
// a replay, or anything at all when replace_any.
static bool may_replace(const char *file, bool replace_any, std::string *error)
{
    unsigned mode = 0;
    long long size = 0;
    if (file_facts(file, &mode, &size) != 0)
        return true;  // nothing there; creating the new file beside it says what else is wrong
    std::string why;
    if (!is_plain_file(file, &why)) {
        *error = "it " + why;
        return false;
    }
    if (size == 0 || replace_any)
        return true;
    int fd = open_plain_fd(file, &why);
    if (fd < 0) {
        *error = "it cannot be read to see what it holds: " + why;
        return false;
    }
    char magic[sizeof REPLAY_MAGIC];
    long got = read_file_at(fd, magic, sizeof magic, 0);
    close_file(fd);
    if (got == (long)sizeof magic && std::memcmp(magic, REPLAY_MAGIC, sizeof magic) == 0)
        return true;
    *error = "it is not a glowmites replay, and would be lost (--force replaces it)";
    return false;
}

// The file closed, and the new file removed unless it replaced the one
// asked for.
static void drop_recording(replay_writer *w)
{
    if (w->fd >= 0)
        close_file(w->fd);
    w->fd = -1;
    if (!w->temporary.empty())
        remove_file(w->temporary.c_str());
    w->temporary.clear();
    w->pending.clear();
}

// The recording stops: said once, with the reason.  A new file that never
// replaced the one asked for is removed.
static void stop_recording(replay_writer *w, int err)
{
    std::fprintf(stderr, "cannot write the replay %s: %s; the recording stops here (the game goes on)\n",
                 printable(w->name).c_str(), std::strerror(err));
    w->failed = true;
    drop_recording(w);
}

// Hands what is pending to the file; with sync, to the disk as well.
static void write_pending(replay_writer *w, bool sync)
{
    size_t done = 0;
    while (done < w->pending.size()) {
        long n = write_file(w->fd, w->pending.data() + done, w->pending.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            stop_recording(w, n < 0 ? errno : EIO);
            return;
        }
        done += (size_t)n;
    }
    w->pending.clear();
    if (sync) {
        if (sync_file(w->fd) != 0 && errno != EINVAL) {
            stop_recording(w, errno);
            return;
        }
        w->last_sync = std::chrono::steady_clock::now();
    }
}

// The new file replaces the one asked for.
static void replace_target(replay_writer *w)
{
    if (replace_file(w->temporary.c_str(), w->target.c_str()) != 0) {
        stop_recording(w, errno);
        return;
    }
    w->temporary.clear();
}

// The process number in name when it is a new recording's name,
// ".NAME.NUMBER.XXXXXX" (six letters or digits at the end); 0 otherwise.
static unsigned long recording_owner(const std::string &name)
{
    if (name.size() < 11 || name[0] != '.')
        return 0;
    const size_t tail = name.size() - 7;
    if (name[tail] != '.')
        return 0;
    for (size_t i = tail + 1; i < name.size(); i++) {
        if (!std::isalnum((unsigned char)name[i]))
            return 0;
    }
    const size_t dot = name.rfind('.', tail - 1);
    if (dot == std::string::npos || dot < 2 || tail - dot - 1 > 9)
        return 0;
    unsigned long owner = 0;
    for (size_t i = dot + 1; i < tail; i++) {
        if (!std::isdigit((unsigned char)name[i]))
            return 0;
        owner = owner * 10 + (unsigned long)(name[i] - '0');
    }
    return owner;
}

// Whether the file at path holds nothing or begins as a replay.
static bool empty_or_replay(const std::string &path)
{
    unsigned mode = 0;
    long long size = 0;
    if (file_facts(path.c_str(), &mode, &size) != 0 || !is_regular_mode(mode))
        return false;
    if (size == 0)
        return true;
    std::string why;
    int fd = open_plain_fd(path.c_str(), &why);
    if (fd < 0)
        return false;
    char magic[sizeof REPLAY_MAGIC];
    long got = read_file_at(fd, magic, sizeof magic, 0);
    close_file(fd);
    return got == (long)sizeof magic && std::memcmp(magic, REPLAY_MAGIC, sizeof magic) == 0;
}

// Removes from folder ("" for the working folder) the new recordings that
// games which ended before their first pass replaced anything left there
// (killed, or their X server gone): those whose process has ended.  Each is
// named on standard error.
static void remove_abandoned_recordings(const std::string &folder)
{
    std::vector<std::string> names;
    if (!folder_names(folder.empty() ? "." : folder, &names))
        return;
    for (const std::string &name : names) {
        const unsigned long owner = recording_owner(name);
        if (!owner || !process_ended(owner))
            continue;
        const std::string path = folder + name;
        if (empty_or_replay(path) && remove_file(path.c_str()) == 0)
            std::fprintf(stderr, "removed %s, a recording a game that ended left unfinished\n",
                         printable(path).c_str());
    }
}

bool start_replay(replay_writer *w, const char *file, int program, int start_level, unsigned seed,
                  const std::vector<replay_data_file> &data_files, bool replace_any, std::string *error)
{
    *w = replay_writer();
    if (!may_replace(file, replace_any, error))
        return false;
    // ".NAME.PROCESS.XXXXXX" in the same folder: renamed over NAME, never
    // copied.  NAME is the file a symbolic link leads to, which is replaced
    // in its own folder, the link kept.
    std::string target;
    if (!follow_links(file, &target, error))
        return false;
    const size_t base = file_name_start(target);
    remove_abandoned_recordings(target.substr(0, base));
    std::string temporary =
        target.substr(0, base) + "." + target.substr(base) + "." + std::to_string(this_process_id()) + ".XXXXXX";
    int fd = create_temporary_file(&temporary);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    w->fd = fd;
    w->name = file;
    w->target = target;
    w->temporary = temporary;
    w->program = program;
    w->last_sync = std::chrono::steady_clock::now();
    put_header(&w->pending, program, start_level, seed, data_files);
    return true;
}

void write_replay_pass(replay_writer *w, const replay_pass &pass)
{
    std::lock_guard<std::mutex> hold(writing);
    if (w->fd < 0 || w->failed)
        return;
    put_pass(&w->pending, w->program, pass);
    w->passes++;
    w->ticks += (long)pass.ticks.size();
    if (!w->temporary.empty()) {
        // The first pass: the recording holds a game now.
        write_pending(w, true);
        if (!w->failed)
            replace_target(w);
    } else if (std::chrono::steady_clock::now() - w->last_sync >= std::chrono::seconds(1)) {
        write_pending(w, true);
    } else if (w->pending.size() >= WRITE_AT_BYTES) {
        write_pending(w, false);
    }
}

static bool finish_recording(replay_writer *w)
{
    if (w->fd < 0)
        return false;
    if (!w->temporary.empty()) {
        // The game ended before its first pass: there is no game to keep.
        std::fprintf(stderr, "the replay %s was not written: the game ended before its first frame\n",
                     printable(w->name).c_str());
        drop_recording(w);
        return true;
    }
    put_end(&w->pending, w->passes, w->ticks);
    write_pending(w, true);
    if (w->fd >= 0) {
        int fd = w->fd;
        w->fd = -1;
        if (close_file(fd) != 0)
            stop_recording(w, errno);
    }
    return !w->failed;
}

bool finish_replay(replay_writer *w)
{
    std::lock_guard<std::mutex> hold(writing);
    return finish_recording(w);
}

void finish_replay_at_exit(replay_writer *w)
{
    // Never let go: the process ends, and no pass may follow the end.
    writing.lock();
    finish_recording(w);
}

void cancel_replay(replay_writer *w)
{
    std::lock_guard<std::mutex> hold(writing);
    drop_recording(w);
}
