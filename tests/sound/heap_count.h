// Counting of live heap blocks, for the leak tests.  Linking heap_count.cpp
// into a test program puts a counter in front of the C library's allocator
// (malloc, calloc, realloc, free and the aligned forms), which every library
// of the program uses.  Unlike the allocator's own statistics, the count is
// not blurred by the blocks the allocator keeps cached per thread.
#ifndef GLOWMITES_TESTS_SOUND_HEAP_COUNT_H
#define GLOWMITES_TESTS_SOUND_HEAP_COUNT_H

// Heap blocks allocated and not yet freed, over the whole process.
long live_heap_blocks();

#endif
