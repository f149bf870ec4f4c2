// BMP files made in memory: Allegro's own BMP writer (save_bmp_pf) writing
// into a packfile whose every byte goes into a vector.
#include "base/bmp_bytes.h"

#include <allegro.h>

#include <cerrno>
#include <new>

namespace {

// Where the packfile's bytes go; failed once memory ran out.
struct byte_sink {
    std::vector<unsigned char> *bytes;
    bool failed;
};

int sink_close(void *) { return 0; }
int sink_getc(void *) { return EOF; }
int sink_ungetc(int, void *) { return EOF; }
long sink_read(void *, long, void *) { return 0; }
int sink_seek(void *, int) { return -1; }
int sink_eof(void *) { return 1; }
int sink_error(void *userdata) { return static_cast<byte_sink *>(userdata)->failed; }

// No exception may cross Allegro's C code: running out of memory is the
// sink's error instead.
int sink_putc(int c, void *userdata)
{
    byte_sink *sink = static_cast<byte_sink *>(userdata);
    try {
        sink->bytes->push_back((unsigned char)c);
    } catch (const std::bad_alloc &) {
        sink->failed = true;
        return EOF;
    }
    return c & 255;
}

long sink_write(const void *p, long n, void *userdata)
{
    byte_sink *sink = static_cast<byte_sink *>(userdata);
    const unsigned char *from = static_cast<const unsigned char *>(p);
    try {
        sink->bytes->insert(sink->bytes->end(), from, from + n);
    } catch (const std::bad_alloc &) {
        sink->failed = true;
        return 0;
    }
    return n;
}

const PACKFILE_VTABLE sink_vtable = {sink_close, sink_getc, sink_ungetc, sink_read, sink_putc,
                                     sink_write, sink_seek, sink_eof,    sink_error};

}  // namespace

bool bmp_bytes(BITMAP *bmp, std::vector<unsigned char> *out)
{
    out->clear();
    if (!bmp)
        return false;
    byte_sink sink = {out, false};
    PACKFILE *f = pack_fopen_vtable(&sink_vtable, &sink);
    if (!f)
        return false;
    // save_bmp_pf reports through Allegro's errno, which nothing here clears.
    errno = 0;
    int saved = save_bmp_pf(f, bmp, nullptr);
    pack_fclose(f);
    if (saved != 0 || sink.failed) {
        out->clear();
        return false;
    }
    return true;
}
