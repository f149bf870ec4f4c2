// The game's console (say(), standard output) in the tests: what a piece of
// the game says while it runs, and the lines the tests expect it to say,
// kept once in support/console/level1.txt for the C++ tests and the Python
// end-to-end tests alike.
#ifndef GLOWMITES_TESTS_SUPPORT_CONSOLE_H
#define GLOWMITES_TESTS_SUPPORT_CONSOLE_H

#include <functional>
#include <string>

// Runs fn with standard output and standard error captured; returns what went
// to standard output and, when err is given, stores what went to standard
// error there.
std::string console_of(const std::function<void()> &fn, std::string *err = nullptr);

// The expected lines of one section of support/console/level1.txt ("level 1
// with its files", ...), each ending in a newline.  A section the file does
// not have fails the test that asks for it.
std::string expected_console(const char *section);

#endif
