// Reading replay files: opened and checked once from end to end as a stream,
// then played back one pass at a time; the camera pictures a pass keeps; the
// game files a replay was recorded with, compared with the ones at hand.
// Writing is in replay_writer.cpp.
#include "record/replay.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "state/state.h"
#include "base/stop.h"
#include "platform/capture.h"
#include "platform/files.h"

enum { HEADER_BYTES = 20, BUFFER_BYTES = 64 * 1024 };
// A replay of several hours is a few megabytes; anything far beyond is not one.
static const long long MAX_REPLAY_BYTES = 256LL * 1024 * 1024;

struct replay_source {
    int fd = -1;                       // the open file, or
    std::vector<unsigned char> bytes;  // the replay in memory
    replay_source() = default;
    replay_source(const replay_source &) = delete;
    replay_source &operator=(const replay_source &) = delete;
    ~replay_source()
    {
        if (fd >= 0)
            close_file(fd);
    }
};

// Up to n bytes of the source from offset at: how many, 0 at its end, -1
// with errno when it cannot be read.
static long source_read(const replay_source &s, long long at, unsigned char *to, size_t n)
{
    if (s.fd < 0) {
        if (at >= (long long)s.bytes.size())
            return 0;
        size_t k = std::min(n, s.bytes.size() - (size_t)at);
        std::memcpy(to, s.bytes.data() + at, k);
        return (long)k;
    }
    return read_file_at(s.fd, to, n, at);
}

// At least n unread bytes in the reader's buffer (n far below its size):
// false at the end of the source, or when it cannot be read (read_errno).
static bool need(replay_reader *r, size_t n)
{
    if (r->end - r->begin >= n)
        return true;
    if (r->read_errno || !r->rec || !r->rec->source)
        return false;
    if (r->buffer.size() < BUFFER_BYTES)
        r->buffer.resize(BUFFER_BYTES);
    std::memmove(r->buffer.data(), r->buffer.data() + r->begin, r->end - r->begin);
    r->end -= r->begin;
    r->begin = 0;
    while (r->end < n) {
        long got = source_read(*r->rec->source, r->next, r->buffer.data() + r->end, r->buffer.size() - r->end);
        if (got < 0) {
            r->read_errno = errno ? errno : EIO;
            return false;
        }
        if (got == 0)
            return false;
        r->end += (size_t)got;
        r->next += got;
    }
    return true;
}

// Where the next unread byte is in the file.
static long long position(const replay_reader *r) { return r->next - (long long)(r->end - r->begin); }

// The numbers, read only after need() said they are there.
static unsigned u8(replay_reader *r) { return r->buffer[r->begin++]; }

static unsigned u16(replay_reader *r)
{
    unsigned v = u8(r);
    return v | (u8(r) << 8);
}

static unsigned long u32(replay_reader *r)
{
    unsigned long v = u16(r);
    return v | ((unsigned long)u16(r) << 16);
}

static unsigned long long u64(replay_reader *r)
{
    unsigned long long v = u32(r);
    return v | ((unsigned long long)u32(r) << 32);
}

static bool damaged(std::string *error, const std::string &what, long long at)
{
    *error = "damaged: " + what + " at byte " + std::to_string(at);
    return false;
}

// The file ended where more was due, or could not be read on: *error says
// which, with what for the end.
static bool ended(const replay_reader *r, const std::string &what, std::string *error)
{
    *error = r->read_errno ? std::string("cannot be read: ") + std::strerror(r->read_errno) : what;
    return false;
}

// The magic, the format, the program, the start level and the seed.
static bool read_header(replay_reader *r, replay *out, std::string *error)
{
    if (!need(r, 1))
        return ended(r, "the file is empty: not a glowmites replay", error);
    need(r, sizeof REPLAY_MAGIC);
    const size_t have = std::min(r->end - r->begin, sizeof REPLAY_MAGIC);
    if (std::memcmp(r->buffer.data() + r->begin, REPLAY_MAGIC, have) != 0) {
        *error = "not a glowmites replay";
        return false;
    }
    if (!need(r, HEADER_BYTES))
        return ended(r, "truncated: the file ends inside its header", error);
    r->begin += sizeof REPLAY_MAGIC;
    out->version = (int)u16(r);
    if (out->version > REPLAY_VERSION) {
        *error = "made by a newer glowmites (replay format " + std::to_string(out->version) +
                 "; this one reads format " + std::to_string(REPLAY_VERSION) + ")";
        return false;
    }
    if (out->version < 1)
        return damaged(error, "format 0", 8);
    out->program = (int)u8(r);
    if (out->program != REPLAY_MOUSE_PROGRAM && out->program != REPLAY_CAMERA_PROGRAM)
        return damaged(error, "unknown program", 10);
    out->start_level = (int)u8(r);
    if (out->start_level < 1 || out->start_level > LEVEL_COUNT)
        return damaged(error, "start level out of 1.." + std::to_string(LEVEL_COUNT), 11);
    out->seed = (unsigned)u32(r);
    if (u32(r) != 0)
        return damaged(error, "reserved header bytes not zero", 16);
    return true;
}

// A name of a file in the data folder, as the game names its files.
static bool plain_file_name(const std::string &name)
{
    if (name.empty() || name[0] == '.')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

// Format 2: the game files the replay was recorded with, each named once,
// in order.
static bool read_data_files(replay_reader *r, replay *out, std::string *error)
{
    const std::string cut = "truncated: the file ends inside its list of game files";
    const long long record = position(r);
    if (!need(r, 3))
        return ended(r, cut, error);
    if (u8(r) != 'D')
        return damaged(error, "no list of game files", record);
    unsigned count = u16(r);
    if (count > REPLAY_MAX_DATA_FILES)
        return damaged(error, "more than " + std::to_string(REPLAY_MAX_DATA_FILES) + " game files", record + 1);
    out->data_files.reserve(count);
    for (unsigned i = 0; i < count; i++) {
        const long long at = position(r);
        if (!need(r, 1))
            return ended(r, cut, error);
        size_t n = u8(r);
        if (!need(r, n + 16))
            return ended(r, cut, error);
        replay_data_file f;
        f.name.assign((const char *)r->buffer.data() + r->begin, n);
        r->begin += n;
        if (!plain_file_name(f.name))
            return damaged(error, "a game file's name that is no plain file name", at);
        if (!out->data_files.empty() && !(out->data_files.back().name < f.name))
            return damaged(error, "game files out of order", at);
        f.size = u64(r);
        f.hash = u64(r);
        out->data_files.push_back(std::move(f));
    }
    return true;
}

// One tick's input: the pointer and buttons of the mouse program (5 bytes),
// only the keys of the camera program (1 byte); Q in the top bit.
static bool read_tick(replay_reader *r, bool mouse, replay_tick *t, std::string *error)
{
    if (mouse) {
        t->pointer_x = (int)(short)u16(r);
        t->pointer_y = (int)(short)u16(r);
        unsigned b = u8(r);
        if (b & 0x7C)
            return damaged(error, "unknown buttons", position(r) - 1);
        t->buttons = (int)(b & 3);
        t->key_q = (int)(b >> 7);
    } else {
        unsigned b = u8(r);
        if (b & 0x7F)
            return damaged(error, "unknown tick keys", position(r) - 1);
        t->pointer_x = t->pointer_y = t->buttons = 0;
        t->key_q = (int)(b >> 7);
    }
    return true;
}

// What read_record found.
enum record_read { RECORD_PASS, RECORD_END, RECORD_CUT, RECORD_BAD };

static record_read bad(std::string *error, const std::string &what, long long at)
{
    damaged(error, what, at);
    return RECORD_BAD;
}

// Where the file ended inside a record: cut short, unless it could not be
// read on.
static record_read cut_or_unread(const replay_reader *r, std::string *error)
{
    if (!r->read_errno)
        return RECORD_CUT;
    ended(r, "", error);
    return RECORD_BAD;
}

// The bright pixels of a camera picture: runs of row, column, length and
// the pixels' sums, every one inside the picture and bright enough to have
// been kept.
static record_read read_picture_runs(replay_reader *r, replay_pass *pass, std::string *error)
{
    if (!need(r, 2))
        return cut_or_unread(r, error);
    unsigned runs = r->buffer[r->begin] | (r->buffer[r->begin + 1] << 8);
    pass->picture.assign(r->buffer.begin() + (long)r->begin, r->buffer.begin() + (long)r->begin + 2);
    r->begin += 2;
    for (unsigned k = 0; k < runs; k++) {
        if (!need(r, 3))
            return cut_or_unread(r, error);
        const unsigned char *run = r->buffer.data() + r->begin;
        unsigned row = run[0], column = run[1], n = run[2];
        if (row >= CAMERA_H || column >= CAMERA_W || n == 0 || column + n > CAMERA_W)
            return bad(error, "a picture run outside the picture", position(r));
        if (!need(r, 3 + n))
            return cut_or_unread(r, error);
        run = r->buffer.data() + r->begin;
        for (unsigned i = 0; i < n; i++)
            if (run[3 + i] + 510 < REPLAY_BRIGHT_SUM)
                return bad(error, "a picture pixel too dark to be kept", position(r) + 3 + i);
        pass->picture.insert(pass->picture.end(), run, run + 3 + n);
        r->begin += 3 + n;
    }
    return RECORD_PASS;
}

// The next record: a pass into *pass, or the end with its counts.
static record_read read_record(replay_reader *r, bool mouse, replay_pass *pass, unsigned long *end_passes,
                               unsigned long *end_ticks, std::string *error)
{
    const long long record = position(r);
    if (!need(r, 1))
        return cut_or_unread(r, error);
    unsigned tag = u8(r);
    if (tag == 'E') {
        if (!need(r, 8))
            return cut_or_unread(r, error);
        *end_passes = u32(r);
        *end_ticks = u32(r);
        return RECORD_END;
    }
    if (tag != 'P')
        return bad(error, "not a pass", record);
    if (!need(r, 5))
        return cut_or_unread(r, error);
    pass->keys = (int)u8(r);
    if (pass->keys & ~(REPLAY_KEY_S | REPLAY_KEY_A | REPLAY_KEY_Y | REPLAY_PICTURE))
        return bad(error, "unknown keys", record + 1);
    if (mouse && (pass->keys & REPLAY_PICTURE))
        return bad(error, "a camera picture in a glowmites-mouse replay", record + 1);
    unsigned long count = u32(r);
    // The game never runs more ticks in a pass: anything beyond is no recording.
    if (count > MAX_PASS_TICKS)
        return bad(error,
                   "a pass of " + std::to_string(count) + " ticks (at most " + std::to_string((int)MAX_PASS_TICKS) +
                       ")",
                   record + 2);
    if (!need(r, count * (mouse ? 5 : 1)))
        return cut_or_unread(r, error);
    pass->ticks.resize(count);
    for (replay_tick &t : pass->ticks)
        if (!read_tick(r, mouse, &t, error))
            return RECORD_BAD;
    pass->picture.clear();
    if (pass->keys & REPLAY_PICTURE)
        return read_picture_runs(r, pass, error);
    return RECORD_PASS;
}

// Reads the whole replay once: its header, its game files and every record,
// each checked, keeping the counts.
static bool check_replay(replay *out, std::string *error)
{
    replay_reader r;
    r.rec = out;
    if (!read_header(&r, out, error) || (out->version >= 2 && !read_data_files(&r, out, error)))
        return false;
    out->first_pass = out->passes_end = position(&r);
    const bool mouse = out->program == REPLAY_MOUSE_PROGRAM;
    replay_pass pass;
    for (;;) {
        // Checking a long replay takes a while: a request to stop ends it.
        if ((out->passes & 4095) == 0 && stop_requested()) {
            error->clear();
            return false;
        }
        if (position(&r) > MAX_REPLAY_BYTES) {
            *error = "too large to be a replay";
            return false;
        }
        const long long record = position(&r);
        unsigned long end_passes = 0, end_ticks = 0;
        switch (read_record(&r, mouse, &pass, &end_passes, &end_ticks, error)) {
        case RECORD_PASS:
            out->passes++;
            out->ticks += (long)pass.ticks.size();
            out->passes_end = position(&r);
            break;
        case RECORD_END:
            if (end_passes != (unsigned long)out->passes || end_ticks != (unsigned long)out->ticks)
                return damaged(error, "counts of its end do not match its passes", record);
            if (need(&r, 1))
                return damaged(error, "data after its end", position(&r));
            return !r.read_errno || ended(&r, "", error);
        case RECORD_CUT:
            if (out->passes == 0) {
                *error = "truncated: the file ends before its first whole pass";
                return false;
            }
            out->cut_short = true;
            return true;
        case RECORD_BAD: return false;
        }
    }
}

bool open_replay(const char *file, replay *out, std::string *error)
{
    *out = replay();
    // Never wait on a FIFO's writer: only a regular file is opened.
    std::string why;
    int fd = open_plain_fd(file, &why);
    if (fd < 0) {
        *error = errno == ENOENT ? "missing" : errno == EINVAL ? "it " + why : why;
        return false;
    }
    auto source = std::make_shared<replay_source>();
    source->fd = fd;
    long long size = 0;
    if (int failed = open_file_size(fd, &size)) {
        *error = std::strerror(failed);
        return false;
    }
    if (size > MAX_REPLAY_BYTES) {
        *error = "too large to be a replay";
        return false;
    }
    out->file = file;
    out->source = source;
    if (!check_replay(out, error)) {
        *out = replay();
        return false;
    }
    return true;
}

bool open_replay_bytes(std::vector<unsigned char> bytes, const char *name, replay *out, std::string *error)
{
    *out = replay();
    if ((long long)bytes.size() > MAX_REPLAY_BYTES) {
        *error = "too large to be a replay";
        return false;
    }
    auto source = std::make_shared<replay_source>();
    source->bytes = std::move(bytes);
    out->file = name;
    out->source = source;
    if (!check_replay(out, error)) {
        *out = replay();
        return false;
    }
    return true;
}

void start_reading_replay(replay_reader *r, const replay *rec)
{
    std::vector<unsigned char> buffer = std::move(r->buffer);  // kept from one play to the next
    *r = replay_reader();
    r->buffer = std::move(buffer);
    r->rec = rec;
    r->next = rec ? rec->first_pass : 0;
}

replay_read read_replay_pass(replay_reader *r, replay_pass *pass, std::string *error)
{
    if (!r->rec || r->done || r->passes >= r->rec->passes) {
        r->done = true;
        return REPLAY_READ_END;
    }
    unsigned long end_passes = 0, end_ticks = 0;
    record_read got = read_record(r, r->rec->program == REPLAY_MOUSE_PROGRAM, pass, &end_passes, &end_ticks, error);
    if (got == RECORD_PASS) {
        r->passes++;
        r->ticks += (long)pass->ticks.size();
        return REPLAY_READ_PASS;
    }
    r->done = true;
    if (got == RECORD_CUT)
        *error = "it now ends after " + std::to_string(r->passes) + " whole passes";
    else if (got == RECORD_END)
        *error = "its end now comes after " + std::to_string(r->passes) + " passes";
    return REPLAY_READ_FAILED;
}

std::string replay_data_differences(const std::vector<replay_data_file> &recorded,
                                    const std::vector<replay_data_file> &now)
{
    if (recorded.empty())
        return "";
    std::string said;
    auto say_one = [&said](const std::string &name, const char *what) {
        said += (said.empty() ? "" : ", ") + name + " " + what;
    };
    auto find = [](const std::vector<replay_data_file> &files, const std::string &name) {
        for (const replay_data_file &f : files)
            if (f.name == name)
                return &f;
        return (const replay_data_file *)nullptr;
    };
    for (const replay_data_file &then : recorded) {
        const replay_data_file *f = find(now, then.name);
        if (!f)
            say_one(then.name, "is not read by this game");
        else if (then.size == REPLAY_FILE_MISSING && f->size != REPLAY_FILE_MISSING)
            say_one(then.name, "was missing when recorded");
        else if (then.size != REPLAY_FILE_MISSING && f->size == REPLAY_FILE_MISSING)
            say_one(then.name, "is missing");
        else if (then.size != f->size || then.hash != f->hash)
            say_one(then.name, "differs");
    }
    for (const replay_data_file &f : now)
        if (!find(recorded, f.name))
            say_one(f.name, "was not recorded");
    return said;
}

bool replay_picture(const replay_pass &pass, unsigned char *picture)
{
    if (!(pass.keys & REPLAY_PICTURE))
        return false;
    std::memset(picture, 0, CAMERA_BYTES);
    // The runs were checked when the pass was read.
    const std::vector<unsigned char> &p = pass.picture;
    size_t at = 0;
    unsigned runs = p[at] | (p[at + 1] << 8);
    at += 2;
    for (unsigned r = 0; r < runs; r++) {
        unsigned row = p[at], column = p[at + 1], n = p[at + 2];
        at += 3;
        for (unsigned i = 0; i < n; i++) {
            // Any three channels with the recorded sum: the finder adds them.
            int sum = p[at++] + 510;
            unsigned char *px = picture + ((size_t)row * CAMERA_W + column + i) * 3;
            px[0] = (unsigned char)(sum / 3);
            px[1] = (unsigned char)((sum - sum / 3) / 2);
            px[2] = (unsigned char)(sum - px[0] - px[1]);
        }
    }
    return true;
}

void encode_replay_picture(const unsigned char *picture, std::vector<unsigned char> *runs)
{
    runs->assign(2, 0);
    unsigned count = 0;
    for (int row = 0; row < CAMERA_H; row++) {
        int column = 0;
        while (column < CAMERA_W) {
            const unsigned char *px = picture + ((size_t)row * CAMERA_W + column) * 3;
            if (px[0] + px[1] + px[2] < REPLAY_BRIGHT_SUM) {
                column++;
                continue;
            }
            int first = column;
            size_t head = runs->size();
            runs->push_back((unsigned char)row);
            runs->push_back((unsigned char)first);
            runs->push_back(0);
            while (column < CAMERA_W) {
                px = picture + ((size_t)row * CAMERA_W + column) * 3;
                int sum = px[0] + px[1] + px[2];
                if (sum < REPLAY_BRIGHT_SUM)
                    break;
                runs->push_back((unsigned char)(sum - 510));
                column++;
            }
            (*runs)[head + 2] = (unsigned char)(column - first);
            count++;
        }
    }
    (*runs)[0] = (unsigned char)(count & 255);
    (*runs)[1] = (unsigned char)(count >> 8);
}
