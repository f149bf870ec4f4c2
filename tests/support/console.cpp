// Console capture through GoogleTest's own, and the expected console lines
// read from the text file CMake names in GLOW_CONSOLE_LINES.
#include "support/console.h"

#include <gtest/gtest.h>

#include <fstream>

std::string console_of(const std::function<void()> &fn, std::string *err)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fn();
    std::string e = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    if (err)
        *err = e;
    return out;
}

// The file: a "== name" line starts a section, "#" lines are notes, every
// other line (an empty one too) is a console line of the section above it.
// harness.py reads it the same way.
std::string expected_console(const char *section)
{
    std::ifstream in(GLOW_CONSOLE_LINES);
    std::string line, lines;
    bool inside = false, found = false;
    while (std::getline(in, line)) {
        if (line.rfind("==", 0) == 0) {
            inside = line == std::string("== ") + section;
            found = found || inside;
        } else if (inside && line.rfind("#", 0) != 0) {
            lines += line + "\n";
        }
    }
    if (!found)
        ADD_FAILURE() << "no section \"" << section << "\" in " << GLOW_CONSOLE_LINES;
    return lines;
}
