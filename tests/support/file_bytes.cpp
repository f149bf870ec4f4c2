// Whole files as bytes, named in UTF-8 as the game names them (opened
// through std::filesystem, so that on Windows any name works).
#include "support/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string read_bytes(const std::string &name)
{
    std::ifstream in(std::filesystem::u8path(name), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int write_bytes(const std::string &name, const std::string &bytes)
{
    std::ofstream out(std::filesystem::u8path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() ? 0 : -1;
}
