// The fresh start of the frame and glowmite tests: the text layer's
// (text/fixtures.h), no particle and the glowmite's flutter at its start.
#ifndef GLOWMITES_TESTS_DRAW_FIXTURES_H
#define GLOWMITES_TESTS_DRAW_FIXTURES_H

// start_fresh_text(), then every particle gone (not alive) and the
// glowmite's flutter back at its first pose.
void start_fresh_draw();

#endif
