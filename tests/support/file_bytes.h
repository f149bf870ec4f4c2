// Whole files as bytes, for the tests that write fixtures byte by byte or
// compare what a program wrote.  Names are UTF-8, as the game's are.
#ifndef GLOWMITES_TESTS_SUPPORT_FILE_BYTES_H
#define GLOWMITES_TESTS_SUPPORT_FILE_BYTES_H

#include <string>

// The file's bytes; empty when it cannot be read.
std::string read_bytes(const std::string &name);
// Writes bytes as the whole file; 0 on success.
int write_bytes(const std::string &name, const std::string &bytes);

#endif
