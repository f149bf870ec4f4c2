// Counts the heap blocks in use, for tests that a failed load releases
// everything it obtained.  The counting malloc family lives in
// alloc_count.cpp and serves the whole test program.
#ifndef GLOWMITES_TESTS_LIT_ALLOC_COUNT_H
#define GLOWMITES_TESTS_LIT_ALLOC_COUNT_H

long heap_blocks_in_use();

#endif
