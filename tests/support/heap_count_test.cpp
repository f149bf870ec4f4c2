// The heap counter itself: the leak checks of the loaders, the music
// streams and the long game are only as good as its counts, in the normal
// build (our malloc family in front of the C library's), under
// AddressSanitizer (its allocator's hooks) and on Windows (the C library's
// heap walked).  Every way of taking a block adds
// one and at least the bytes asked for, every way of giving one back takes
// them away, and a block that moves is still one, of its new size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/heap_count.h"

namespace {

// Through volatile pointers, so that the compiler cannot drop a pair of
// allocation and release whose block nobody reads.
void *(*volatile take)(size_t) = std::malloc;
void (*volatile give_back)(void *) = std::free;

struct way_to_take {
    const char *what;
    long asked;  // bytes
    void *(*obtain)();
};

const way_to_take ways[] = {
    {"malloc", 100, [] { return take(100); }},
    {"calloc", 300, [] { return std::calloc(10, 30); }},
    {"realloc of null", 64, [] { return std::realloc(nullptr, 64); }},
#ifndef _WIN32
    // Windows' C library has neither: its aligned blocks are given back by
    // _aligned_free, not free.
    {"aligned_alloc", 128, [] { return std::aligned_alloc(64, 128); }},
    {"posix_memalign", 96,
     [] {
         void *block = nullptr;
         return posix_memalign(&block, 32, 96) == 0 ? block : nullptr;
     }},
#endif
    {"strdup (the C library's own malloc)", 10, [] { return static_cast<void *>(strdup("glowmites")); }},
};

TEST(HeapCount, EveryWayOfTakingABlockCountsOneAndFreeGivesItBack)
{
    for (const way_to_take &way : ways) {
        SCOPED_TRACE(way.what);
        long before = heap_blocks_in_use(), before_bytes = heap_bytes_in_use();
        void *block = way.obtain();
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(before + 1, heap_blocks_in_use());
        EXPECT_GE(heap_bytes_in_use() - before_bytes, way.asked);
        give_back(block);
        EXPECT_EQ(before, heap_blocks_in_use());
        EXPECT_EQ(before_bytes, heap_bytes_in_use());
    }
}

TEST(HeapCount, AReallocatedBlockIsStillOne)
{
    long before = heap_blocks_in_use(), before_bytes = heap_bytes_in_use();
    void *block = take(16);
    ASSERT_NE(nullptr, block);
    for (size_t size : {32u, 4096u, 1u << 20, 8u}) {
        block = std::realloc(block, size);
        ASSERT_NE(nullptr, block) << size;
        EXPECT_EQ(before + 1, heap_blocks_in_use()) << size;
        long grown = heap_bytes_in_use() - before_bytes;
        EXPECT_GE(grown, (long)size) << size;
        EXPECT_LT(grown, (long)size + 8192) << size;  // the old size went with the old block
    }
    give_back(block);
    EXPECT_EQ(before, heap_blocks_in_use());
    EXPECT_EQ(before_bytes, heap_bytes_in_use());
}

TEST(HeapCount, NewAndDeleteAndContainersAreCounted)
{
    long before = heap_blocks_in_use(), before_bytes = heap_bytes_in_use();
    {
        auto number = std::make_unique<long>(7);
        std::string text(200, 'g');
        EXPECT_EQ(before + 2, heap_blocks_in_use());
        EXPECT_GE(heap_bytes_in_use() - before_bytes, (long)(sizeof(long) + 201));
    }
    EXPECT_EQ(before, heap_blocks_in_use());
    EXPECT_EQ(before_bytes, heap_bytes_in_use());
}

}  // namespace
