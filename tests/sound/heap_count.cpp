// A counter in front of the C library's allocator: each allocation adds one
// live block, each free takes one away.  The real work is done by glibc's
// own entry points (__libc_malloc and friends).
#include "heap_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

static std::atomic<long> live{0};

long live_heap_blocks()
{
    return live.load();
}

static void *counted(void *block)
{
    if (block)
        live.fetch_add(1);
    return block;
}

extern "C" {

void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}

void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}

void *realloc(void *block, size_t size)
{
    if (!block)
        return counted(__libc_realloc(nullptr, size));
    if (size == 0) {
        live.fetch_sub(1);
        return __libc_realloc(block, 0);
    }
    // On failure the old block stays; on success the new one replaces it.
    return __libc_realloc(block, size);
}

void free(void *block)
{
    if (block)
        live.fetch_sub(1);
    __libc_free(block);
}

void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *block = counted(__libc_memalign(alignment, size));
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}

}  // extern "C"
