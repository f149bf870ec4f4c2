// The fresh start of the level tests: the text layer's (text/fixtures.h), no
// level loaded and no warp block.
#ifndef GLOWMITES_TESTS_LEVELS_FIXTURES_H
#define GLOWMITES_TESTS_LEVELS_FIXTURES_H

// start_fresh_text(), then the catalogue's level picture and music released
// and every warp block cleared.
void start_fresh_levels();

#endif
