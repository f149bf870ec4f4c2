// Whole files as bytes.
#include "support/file_bytes.h"

#include <fstream>
#include <sstream>

// Moves whole files through binary streams, so no newline translation alters a byte; a file that
// cannot be opened reads as empty.
std::string read_bytes(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int write_bytes(const std::string &name, const std::string &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? 0 : -1;
}
