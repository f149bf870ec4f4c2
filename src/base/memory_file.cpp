// Allegro's file calls over bytes in memory, read only.
#include "base/memory_file.h"

#include <cstdio>
#include <cstring>

// Serves Allegro's reads out of a memory_file: open_memory_file hands m to the callbacks as u, and
// m->at is the position they share. Writes fail, and closing leaves m alone.
static int memory_fclose(void *) { return 0; }
static int memory_getc(void *u)
{
    memory_file *m = static_cast<memory_file *>(u);
    return m->at < m->size ? m->data[m->at++] : EOF;
}
static int memory_ungetc(int c, void *u)
{
    memory_file *m = static_cast<memory_file *>(u);
    if (m->at == 0)
        return EOF;
    // Only steps back: c is not stored, so the next read gives the byte already in data.
    m->at--;
    return c;
}
static long memory_fread(void *p, long n, void *u)
{
    memory_file *m = static_cast<memory_file *>(u);
    // Cut to what is left: with size 10 and at 8, n = 4 copies 2 bytes.
    long k = n < m->size - m->at ? n : m->size - m->at;
    if (k <= 0)
        return 0;
    std::memcpy(p, m->data + m->at, (size_t)k);
    m->at += k;
    return k;
}
static int memory_putc(int, void *) { return EOF; }
static long memory_fwrite(const void *, long, void *) { return 0; }
static int memory_fseek(void *u, int offset)
{
    memory_file *m = static_cast<memory_file *>(u);
    // Forward only, up to size itself; comparing with the rest avoids an overflowing sum.
    if (offset < 0 || offset > m->size - m->at)
        return -1;
    m->at += offset;
    return 0;
}
static int memory_feof(void *u)
{
    memory_file *m = static_cast<memory_file *>(u);
    return m->at >= m->size;
}
static int memory_ferror(void *) { return 0; }

static const PACKFILE_VTABLE memory_vtable = {
    memory_fclose, memory_getc,  memory_ungetc, memory_fread,  memory_putc,
    memory_fwrite, memory_fseek, memory_feof,   memory_ferror,
};

PACKFILE *open_memory_file(memory_file *m) { return pack_fopen_vtable(&memory_vtable, m); }
