// The malloc family of a test program, passed on to the C library's own
// entry points (__libc_malloc and friends; glibc allows replacing malloc this
// way) and counting the blocks in use: each allocation adds one, each free
// takes one away.  Under AddressSanitizer its allocator stays in charge (a
// malloc of ours would hide every block from its checks) and the count comes
// from the hooks it calls on every allocation and every release.
#include "support/heap_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)

// AddressSanitizer's allocator interface (GCC ships no header for it).
// Realloc reaches the hooks as an allocation and a release, like the count
// below does.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *));

static std::atomic<long> blocks{0};

static void block_allocated(const volatile void *, size_t) { blocks.fetch_add(1); }
static void block_released(const volatile void *) { blocks.fetch_sub(1); }

// Installed before the program's own static objects are made, so that a
// block released later was counted when it was made.
__attribute__((constructor(101))) static void install_counting_hooks()
{
    __sanitizer_install_malloc_and_free_hooks(block_allocated, block_released);
}

long heap_blocks_in_use() { return blocks.load(); }

#else

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

static std::atomic<long> blocks{0};

long heap_blocks_in_use() { return blocks.load(); }

static void *counted(void *block)
{
    if (block)
        blocks.fetch_add(1);
    return block;
}

extern "C" {

void *malloc(size_t size) { return counted(__libc_malloc(size)); }
void *calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }
void *memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void *aligned_alloc(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void *valloc(size_t size) { return counted(__libc_memalign(4096, size)); }
void *pvalloc(size_t size) { return counted(__libc_memalign(4096, (size + 4095) / 4096 * 4096)); }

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

void free(void *block)
{
    if (block)
        blocks.fetch_sub(1);
    __libc_free(block);
}

void *realloc(void *block, size_t size)
{
    void *moved = __libc_realloc(block, size);
    if (!block && moved)
        blocks.fetch_add(1);
    else if (block && size == 0 && !moved)
        blocks.fetch_sub(1);  // realloc(block, 0) freed the block
    // Otherwise the new block replaces the old one, or on failure the old
    // one stays: the count is the same.
    return moved;
}

}  // extern "C"

#endif
