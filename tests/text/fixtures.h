// The fresh start of the text tests, and of the tests of the layers built on
// text: the lit layer's (lit/fixtures.h) with the black frame, the
// narration's flags and both text strips.
#ifndef GLOWMITES_TESTS_TEXT_FIXTURES_H
#define GLOWMITES_TESTS_TEXT_FIXTURES_H

// start_fresh_lit() and use_black_frame(), then no line said yet and the
// header and footer strips made (once per program) and zeroed: inactive,
// dark, black.
void start_fresh_text();

#endif
