// The malloc family of this test program, passed on to the C library's own
// and counting the blocks in use (glibc allows replacing malloc this way).
#include "lit/alloc_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer its own allocator (and leak checker) is in charge.
long heap_blocks_in_use() { return 0; }
#else

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

static std::atomic<long> blocks{0};

long heap_blocks_in_use() { return blocks.load(); }

static void *counted(void *p)
{
    if (p)
        blocks++;
    return p;
}

extern "C" {
void *malloc(size_t n) { return counted(__libc_malloc(n)); }
void *calloc(size_t n, size_t size) { return counted(__libc_calloc(n, size)); }
void *memalign(size_t align, size_t n) { return counted(__libc_memalign(align, n)); }
void *aligned_alloc(size_t align, size_t n) { return counted(__libc_memalign(align, n)); }
int posix_memalign(void **out, size_t align, size_t n)
{
    void *p = counted(__libc_memalign(align, n));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void *valloc(size_t n) { return counted(__libc_memalign(4096, n)); }
void *pvalloc(size_t n) { return counted(__libc_memalign(4096, (n + 4095) / 4096 * 4096)); }
void free(void *p)
{
    if (p)
        blocks--;
    __libc_free(p);
}
void *realloc(void *p, size_t n)
{
    void *q = __libc_realloc(p, n);
    if (!p && q)
        blocks++;
    else if (p && !n && !q)
        blocks--;  // realloc(p, 0) freed p
    return q;
}
}

#endif
