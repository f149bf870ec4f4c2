// Counting of the heap blocks (and bytes) in use, for the tests that a load, a failed
// load or a stream releases everything it obtained.  Linking heap_count.cpp
// (the library glow_heap_count) into a test program puts a counter in front
// of the C library's allocator, which every library of the program uses.
// Unlike the allocator's own statistics, the count is not blurred by the
// blocks the allocator keeps cached per thread.
#ifndef GLOWMITES_TESTS_SUPPORT_HEAP_COUNT_H
#define GLOWMITES_TESTS_SUPPORT_HEAP_COUNT_H

// Heap blocks allocated and not yet freed, over the whole process (under
// AddressSanitizer, counted by its allocator's hooks from just before the
// program's static objects are made).
long heap_blocks_in_use();
// Their usable bytes (what the allocator handed out; under AddressSanitizer
// the sizes asked for).
long heap_bytes_in_use();

#endif
