// The malloc family of a test program, passed on to the C library's own
// entry points (__libc_malloc and friends; glibc allows replacing malloc this
// way) and counting the blocks in use and their bytes: each allocation adds
// one block and its usable size, each free takes them away.  Under
// AddressSanitizer its allocator stays in charge (a malloc of ours would hide
// every block from its checks) and the count comes from the hooks it calls on
// every allocation and every release.  On Windows, where the C library's
// malloc cannot be replaced, the blocks in use are counted by walking its
// heap when asked.
#include "support/heap_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)

// AddressSanitizer's allocator interface (GCC ships no header for it).
// Realloc reaches the hooks as an allocation and a release.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                              void (*free_hook)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *block);
}

static std::atomic<long> blocks{0};
static std::atomic<long> bytes{0};

long heap_blocks_in_use() { return blocks.load(); }
long heap_bytes_in_use() { return bytes.load(); }

// The sanitizer's sizes are the sizes asked for (it rounds nothing up); the
// release hook runs while the block is still allocated, so its size can be
// read then.
static void block_allocated(const volatile void *, size_t size)
{
    blocks.fetch_add(1);
    bytes.fetch_add((long)size);
}

static void block_released(const volatile void *block)
{
    blocks.fetch_sub(1);
    bytes.fetch_sub((long)__sanitizer_get_allocated_size(block));
}

// Installed before the program's own static objects are made, so that a
// block released later was counted when it was made.
__attribute__((constructor(101))) static void install_counting_hooks()
{
    __sanitizer_install_malloc_and_free_hooks(block_allocated, block_released);
}

#elif defined(_WIN32)

// The C library's heap, walked block by block.
static void walk_heap(long *blocks, long *bytes)
{
    *blocks = 0;
    *bytes = 0;
    _HEAPINFO entry = {};
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) {
            (*blocks)++;
            *bytes += (long)entry._size;
        }
    }
}

long heap_blocks_in_use()
{
    long blocks, bytes;
    walk_heap(&blocks, &bytes);
    return blocks;
}

long heap_bytes_in_use()
{
    long blocks, bytes;
    walk_heap(&blocks, &bytes);
    return bytes;
}

#else

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);
}

static std::atomic<long> blocks{0};
static std::atomic<long> bytes{0};

long heap_blocks_in_use() { return blocks.load(); }
long heap_bytes_in_use() { return bytes.load(); }

// The usable size, not the size asked for: it is what the allocator hands
// out and takes back, and it can be read again when the block is freed.
static void *counted(void *block)
{
    if (block) {
        blocks.fetch_add(1);
        bytes.fetch_add((long)malloc_usable_size(block));
    }
    return block;
}

static void uncounted(void *block)
{
    if (block) {
        blocks.fetch_sub(1);
        bytes.fetch_sub((long)malloc_usable_size(block));
    }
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
    uncounted(block);
    __libc_free(block);
}

void *realloc(void *block, size_t size)
{
    long old_bytes = block ? (long)malloc_usable_size(block) : 0;
    void *moved = __libc_realloc(block, size);
    if (!block) {
        counted(moved);
    } else if (moved) {
        // The new block replaces the old one: same count, its own size.
        bytes.fetch_add((long)malloc_usable_size(moved) - old_bytes);
    } else if (size == 0) {
        // realloc(block, 0) freed the block.
        blocks.fetch_sub(1);
        bytes.fetch_sub(old_bytes);
    }
    // On failure the old block stays as it was.
    return moved;
}

}  // extern "C"

#endif
