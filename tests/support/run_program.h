// Another program run from a test, and waited for: what a test uses when the
// thing it checks is the running program itself (where it was started from).
#ifndef GLOWMITES_TESTS_SUPPORT_RUN_PROGRAM_H
#define GLOWMITES_TESTS_SUPPORT_RUN_PROGRAM_H

#include <string>
#include <vector>

// Runs program (a UTF-8 path) with the arguments, in the working folder and
// with the environment of the test, and waits for it to end: its exit
// status, or -1 when it could not be started or did not exit by itself.
int run_program(const std::string &program, const std::vector<std::string> &arguments);

#endif
