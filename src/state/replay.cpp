// Reading, checking and writing replay files.
#include "state/replay.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "state/state.h"

// Turns recorded play into a byte stream and back. Reading loads the whole file into memory and
// walks it once with a bounds-aware cursor: the header first, then tagged passes until the end
// record, whose totals must agree with what was gathered. Writing goes the other way through a
// replay_writer: start_replay, then write_replay_pass for each pass, then finish_replay, with the
// first failed write silencing the rest. Camera pictures stay in their stored run form inside a
// pass, so encode_replay_picture must run before a pass is written and replay_picture after one is
// read.
static const char MAGIC[8] = {'G', 'L', 'O', 'W', 'R', 'P', 'L', 'Y'};
// The header is 8 magic bytes, 2 of version, program, level, 4 of seed and 4 zero bytes, 20 in
// all. The end is its tag and two 32-bit counts, 9 in all.
enum { HEADER_BYTES = 20, END_BYTES = 9 };
// A replay of several hours is a few megabytes; anything far beyond is not one.
static const long long MAX_REPLAY_BYTES = 256LL * 1024 * 1024;

// A cursor that never reads past the end of what it was given.
struct cursor {
    // Borrowed from the caller's vector, which must outlive the cursor and keep its size.
    const unsigned char *data;
    size_t size, at;
    // Subtracting keeps a huge n from wrapping round, as at + n could; it relies on at never
    // passing size. The read methods below do no check themselves, so a caller asks has() first
    // for all the bytes it is about to take.
    bool has(size_t n) const { return size - at >= n; }
    unsigned u8() { return data[at++]; }
    unsigned u16()
    {
        unsigned v = data[at] | (data[at + 1] << 8);
        at += 2;
        return v;
    }
    // The cast to short brings the sign back: bytes FF FF read as 65535 and become -1.
    int i16() { return (int)(short)u16(); }
    unsigned long u32()
    {
        // Each byte is widened before its shift, because a top byte of 128 or more shifted by 24
        // would run into the sign bit of an int.
        unsigned long v = (unsigned long)data[at] | ((unsigned long)data[at + 1] << 8) |
                          ((unsigned long)data[at + 2] << 16) | ((unsigned long)data[at + 3] << 24);
        at += 4;
        return v;
    }
};

static bool read_whole_file(const char *file, std::vector<unsigned char> *bytes, std::string *error)
{
    errno = 0;
    std::FILE *f = std::fopen(file, "rb");
    if (!f) {
        *error = errno == ENOENT ? "missing" : std::strerror(errno);
        return false;
    }
    // Asked of the open stream rather than of the name, so the answer is about the very file that
    // is read below.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        *error = "not a file";
        return false;
    }
    if (st.st_size > MAX_REPLAY_BYTES) {
        std::fclose(f);
        *error = "too large to be a replay";
        return false;
    }
    bytes->resize((size_t)st.st_size);
    // An empty vector may have a null data(), so fread is not called for it; read_header then
    // reports the empty file.
    size_t got = bytes->empty() ? 0 : std::fread(bytes->data(), 1, bytes->size(), f);
    // Taken before fclose, after which the stream may no longer be asked.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        *error = "cannot be read";
        return false;
    }
    // A file that shrank after its size was taken leaves only the bytes really read, and the
    // parser then sees a shorter file.
    bytes->resize(got);
    return true;
}

// Returns false so that a check can report and leave in one statement. The offset counts from 0 at
// the start of the file.
static bool damaged(std::string *error, const std::string &what, size_t at)
{
    *error = "damaged: " + what + " at byte " + std::to_string(at);
    return false;
}

static bool truncated(std::string *error, long passes)
{
    *error = "truncated: the file ends after " + std::to_string(passes) + " whole passes, without its end";
    return false;
}

// The magic, the format, the program, the start level and the seed.
static bool read_header(cursor &c, replay *out, std::string *error)
{
    if (c.size == 0) {
        *error = "the file is empty: not a glowmites replay";
        return false;
    }
    // A short file that agrees with the magic as far as it goes, such as one holding just GLOW, is
    // called truncated; any other mismatch means a different kind of file. The empty file has to
    // be handled before this, since zero bytes would agree with anything.
    if (c.size < sizeof MAGIC || std::memcmp(c.data, MAGIC, sizeof MAGIC) != 0) {
        *error = c.size < sizeof MAGIC && std::memcmp(c.data, MAGIC, c.size) == 0
                     ? "truncated: the file ends inside its header"
                     : "not a glowmites replay";
        return false;
    }
    if (!c.has(HEADER_BYTES)) {
        *error = "truncated: the file ends inside its header";
        return false;
    }
    c.at = sizeof MAGIC;
    out->version = (int)c.u16();
    // Judged before any later field, since a newer format may give those bytes another meaning.
    if (out->version > REPLAY_VERSION) {
        *error = "made by a newer glowmites (replay format " + std::to_string(out->version) +
                 "; this one reads format " + std::to_string(REPLAY_VERSION) + ")";
        return false;
    }
    if (out->version < 1)
        return damaged(error, "format 0", 8);
    out->program = (int)c.u8();
    if (out->program != REPLAY_MOUSE_PROGRAM && out->program != REPLAY_CAMERA_PROGRAM)
        return damaged(error, "unknown program", 10);
    out->start_level = (int)c.u8();
    if (out->start_level < 1 || out->start_level > LEVEL_COUNT)
        return damaged(error, "start level out of 1.." + std::to_string(LEVEL_COUNT), 11);
    out->seed = (unsigned)c.u32();
    if (c.u32() != 0)
        return damaged(error, "reserved header bytes not zero", 16);
    return true;
}

// One tick's input: the pointer and buttons of the mouse program (5 bytes),
// only the keys of the camera program (1 byte); Q in the top bit.
static bool read_tick(cursor &c, bool mouse, replay_tick *t, std::string *error)
{
    // No has() here: read_pass has already made sure that the bytes of all its ticks are there.
    if (mouse) {
        t->pointer_x = c.i16();
        t->pointer_y = c.i16();
        unsigned b = c.u8();
        // Bits 2 to 6 must be zero. A byte of 0x82 passes and gives buttons 2 (right) and key_q 1.
        // The cursor has moved on by then, hence the offset of at - 1 in the message.
        if (b & 0x7C)
            return damaged(error, "unknown buttons", c.at - 1);
        t->buttons = (int)(b & 3);
        t->key_q = (int)(b >> 7);
    } else {
        unsigned b = c.u8();
        if (b & 0x7F)
            return damaged(error, "unknown tick keys", c.at - 1);
        t->pointer_x = t->pointer_y = t->buttons = 0;
        t->key_q = (int)(b >> 7);
    }
    return true;
}

// The bright pixels of a camera picture: runs of row, column, length and
// the pixels' sums, every one inside the picture and bright enough to have
// been kept.  whole: the passes read before this one.
static bool read_picture_runs(cursor &c, long whole, replay_pass *pass, std::string *error)
{
    size_t start = c.at;
    if (!c.has(2))
        return truncated(error, whole);
    unsigned runs = c.u16();
    for (unsigned r = 0; r < runs; r++) {
        if (!c.has(3))
            return truncated(error, whole);
        unsigned row = c.u8(), column = c.u8(), n = c.u8();
        // A run stays within one row: column 158 with n 2 ends exactly at the edge of a 160 wide
        // picture, while n 3 is refused. replay_picture writes pixels without checking again, so
        // it depends on this test.
        if (row >= CAMERA_H || column >= CAMERA_W || n == 0 || column + n > CAMERA_W)
            return damaged(error, "a picture run outside the picture", c.at - 3);
        if (!c.has(n))
            return truncated(error, whole);
        for (unsigned i = 0; i < n; i++)
            if (c.u8() + 510 < REPLAY_BRIGHT_SUM)
                return damaged(error, "a picture pixel too dark to be kept", c.at - 1);
    }
    // The slice keeps the two bytes of the run count at its front, the same layout
    // encode_replay_picture produces, so it can be replayed or written again unchanged.
    pass->picture.assign(c.data + start, c.data + c.at);
    return true;
}

// One pass after its tag: its keys, its ticks and, in a camera replay, its
// picture.  record: where the pass begins.
static bool read_pass(cursor &c, bool mouse, long whole, size_t record, replay_pass *pass,
                      std::string *error)
{
    const size_t tick_bytes = mouse ? 5 : 1;
    if (!c.has(5))
        return truncated(error, whole);
    pass->keys = (int)c.u8();
    if (pass->keys & ~(REPLAY_KEY_S | REPLAY_KEY_A | REPLAY_KEY_Y | REPLAY_PICTURE))
        return damaged(error, "unknown keys", record + 1);
    if (mouse && (pass->keys & REPLAY_PICTURE))
        return damaged(error, "a camera picture in a glowmites-mouse replay", record + 1);
    size_t count = c.u32();
    // The division comes first so that the product cannot overflow and resize is never asked for
    // more ticks than the file could hold. In a 100-byte mouse replay a count above 20 is refused
    // at once; a smaller one must still fit in what is left.
    if (count > c.size / tick_bytes || !c.has(count * tick_bytes))
        return truncated(error, whole);
    pass->ticks.resize(count);
    for (replay_tick &t : pass->ticks)
        if (!read_tick(c, mouse, &t, error))
            return false;
    if (pass->keys & REPLAY_PICTURE)
        return read_picture_runs(c, whole, pass, error);
    return true;
}

// The end record after its tag: the counts of passes and ticks, which must
// match what was read, and nothing after it.
static bool read_end(cursor &c, const replay &read, size_t record, std::string *error)
{
    // The tag has been consumed already, so 8 of the 9 bytes remain to be read.
    if (!c.has(END_BYTES - 1))
        return truncated(error, (long)read.passes.size());
    unsigned long passes = c.u32(), ticks = c.u32();
    if (passes != read.passes.size() || (long)ticks != read.ticks)
        return damaged(error, "counts of its end do not match its passes", record);
    if (c.at != c.size)
        return damaged(error, "data after its end", c.at);
    return true;
}

bool read_replay(const char *file, replay *out, std::string *error)
{
    *out = replay();
    std::vector<unsigned char> bytes;
    if (!read_whole_file(file, &bytes, error))
        return false;
    cursor c{bytes.data(), bytes.size(), 0};
    if (!read_header(c, out, error))
        return false;
    const bool mouse = out->program == REPLAY_MOUSE_PROGRAM;
    for (;;) {
        // A pass is appended only once it has been read completely, so this is the number of whole
        // passes a truncation message may claim.
        const long whole = (long)out->passes.size();
        if (!c.has(1))
            return truncated(error, whole);
        size_t record = c.at;
        unsigned tag = c.u8();
        if (tag == 'E')
            return read_end(c, *out, record, error);
        if (tag != 'P')
            return damaged(error, "not a pass", record);
        replay_pass pass;
        if (!read_pass(c, mouse, whole, record, &pass, error))
            return false;
        out->ticks += (long)pass.ticks.size();
        out->passes.push_back(std::move(pass));
    }
}

// Needs a pass whose runs came from read_replay or encode_replay_picture, and room for
// CAMERA_BYTES at picture.
bool replay_picture(const replay_pass &pass, unsigned char *picture)
{
    if (!(pass.keys & REPLAY_PICTURE))
        return false;
    std::memset(picture, 0, CAMERA_BYTES);
    // The runs were checked when the file was read.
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
            // Pixels lie row by row, three bytes each.
            unsigned char *px = picture + ((size_t)row * CAMERA_W + column + i) * 3;
            // The rounding is spread so that the parts add up exactly and none exceeds 255: 560
            // becomes 186, 187, 187 and the largest sum, 765, becomes 255 three times.
            px[0] = (unsigned char)(sum / 3);
            px[1] = (unsigned char)((sum - sum / 3) / 2);
            px[2] = (unsigned char)(sum - px[0] - px[1]);
        }
    }
    return true;
}

void encode_replay_picture(const unsigned char *picture, std::vector<unsigned char> *runs)
{
    // Two bytes held for the run count, which is known only after the scan. A picture with no
    // bright pixel stays at these two zeros.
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
            // An index, not a pointer, because the push_back calls below may move the vector's
            // storage. The zero pushed as the length is filled in through it when the run ends.
            size_t head = runs->size();
            runs->push_back((unsigned char)row);
            runs->push_back((unsigned char)first);
            runs->push_back(0);
            while (column < CAMERA_W) {
                px = picture + ((size_t)row * CAMERA_W + column) * 3;
                int sum = px[0] + px[1] + px[2];
                if (sum < REPLAY_BRIGHT_SUM)
                    break;
                // Sums here are 560 to 765, so the stored byte is 50 to 255. Pixels of 560, 600
                // and 765 from column 10 of row 7 give 7, 10, 3, 50, 90, 255.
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

static void write_bytes(replay_writer *w, const std::vector<unsigned char> &b)
{
    // Once failed is set nothing more is written, which also keeps the message to a single one.
    if (w->failed || !w->file)
        return;
    if (std::fwrite(b.data(), 1, b.size(), w->file) != b.size()) {
        std::fprintf(stderr, "cannot write the replay %s: %s; the recording stops here\n", w->name.c_str(),
                     std::strerror(errno));
        w->failed = true;
    }
}

// Resets the writer without closing a file it may hold, so an earlier recording must be finished
// first.
bool start_replay(replay_writer *w, const char *file, int program, int start_level, unsigned seed,
                  std::string *error)
{
    *w = replay_writer();
    errno = 0;
    w->file = std::fopen(file, "wb");
    if (!w->file) {
        *error = std::strerror(errno);
        return false;
    }
    w->name = file;
    w->program = program;
    std::vector<unsigned char> head(MAGIC, MAGIC + sizeof MAGIC);
    put16(&head, REPLAY_VERSION);
    head.push_back((unsigned char)program);
    head.push_back((unsigned char)start_level);
    put32(&head, seed);
    put32(&head, 0);
    write_bytes(w, head);
    return true;
}

void write_replay_pass(replay_writer *w, const replay_pass &pass)
{
    if (!w->file || w->failed)
        return;
    // The pass is built whole in memory and handed over in one write, so the totals grow by a
    // complete pass or not at all.
    std::vector<unsigned char> b;
    b.push_back('P');
    size_t count = pass.ticks.size();
    int keys = pass.keys & (REPLAY_KEY_S | REPLAY_KEY_A | REPLAY_KEY_Y);
    // The flag and the run bytes must go together, or the reader would take the next record for a
    // picture. Without at least the two count bytes the flag is dropped.
    bool picture = w->program == REPLAY_CAMERA_PROGRAM && (pass.keys & REPLAY_PICTURE) && pass.picture.size() >= 2;
    b.push_back((unsigned char)(keys | (picture ? REPLAY_PICTURE : 0)));
    put32(&b, (unsigned long)count);
    for (size_t i = 0; i < count; i++) {
        const replay_tick &t = pass.ticks[i];
        unsigned q = t.key_q ? 0x80 : 0;
        if (w->program == REPLAY_MOUSE_PROGRAM) {
            put16(&b, (unsigned)(short)t.pointer_x);
            put16(&b, (unsigned)(short)t.pointer_y);
            b.push_back((unsigned char)((t.buttons & 3) | q));
        } else {
            b.push_back((unsigned char)q);
        }
    }
    if (picture)
        b.insert(b.end(), pass.picture.begin(), pass.picture.end());
    write_bytes(w, b);
    if (!w->failed) {
        // Counted only after the write was accepted, because read_end compares these totals with
        // the passes it finds.
        w->passes++;
        w->ticks += (long)count;
    }
}

bool finish_replay(replay_writer *w)
{
    if (!w->file)
        return false;
    std::vector<unsigned char> end;
    end.push_back('E');
    put32(&end, (unsigned long)w->passes);
    put32(&end, (unsigned long)w->ticks);
    write_bytes(w, end);
    bool ok = !w->failed;
    // Buffered bytes may reach the disk only here, so a full disk can first show up at the close.
    // The close comes before the test of ok so that it happens after a failed write too, and ok
    // keeps a failure already reported from being reported twice.
    if (std::fclose(w->file) != 0 && ok) {
        std::fprintf(stderr, "cannot write the replay %s: %s\n", w->name.c_str(), std::strerror(errno));
        ok = false;
    }
    // Makes later calls on this writer harmless: another pass is ignored and a second finish
    // returns false.
    w->file = nullptr;
    return ok;
}
