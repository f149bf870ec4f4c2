// The heap-block counter itself: the leak checks of the loaders and the
// music streams are only as good as its count, in the normal build (our
// malloc family in front of the C library's) and under AddressSanitizer
// (its allocator's hooks).  Every way of taking a block adds one, every way
// of giving one back takes one away, and a block that moves is still one.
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
    void *(*obtain)();
};

const way_to_take ways[] = {
    {"malloc", [] { return take(100); }},
    {"calloc", [] { return std::calloc(10, 30); }},
    {"realloc of null", [] { return std::realloc(nullptr, 64); }},
    {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }},
    {"posix_memalign", [] {
         void *block = nullptr;
         return posix_memalign(&block, 32, 96) == 0 ? block : nullptr;
     }},
    {"strdup (the C library's own malloc)", [] { return static_cast<void *>(strdup("glowmites")); }},
};

TEST(HeapCount, EveryWayOfTakingABlockCountsOneAndFreeGivesItBack)
{
    for (const way_to_take &way : ways) {
        SCOPED_TRACE(way.what);
        long before = heap_blocks_in_use();
        void *block = way.obtain();
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(before + 1, heap_blocks_in_use());
        give_back(block);
        EXPECT_EQ(before, heap_blocks_in_use());
    }
}

TEST(HeapCount, AReallocatedBlockIsStillOne)
{
    long before = heap_blocks_in_use();
    void *block = take(16);
    ASSERT_NE(nullptr, block);
    for (size_t size : {32u, 4096u, 1u << 20, 8u}) {
        block = std::realloc(block, size);
        ASSERT_NE(nullptr, block) << size;
        EXPECT_EQ(before + 1, heap_blocks_in_use()) << size;
    }
    give_back(block);
    EXPECT_EQ(before, heap_blocks_in_use());
}

TEST(HeapCount, NewAndDeleteAndContainersAreCounted)
{
    long before = heap_blocks_in_use();
    {
        auto number = std::make_unique<long>(7);
        std::string text(200, 'g');
        EXPECT_EQ(before + 2, heap_blocks_in_use());
    }
    EXPECT_EQ(before, heap_blocks_in_use());
}

}  // namespace
