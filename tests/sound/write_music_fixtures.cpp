// write_music_fixtures FOLDER: every music file of the fixture table
// (music_fixtures.cpp) encoded into FOLDER, then the list of them
// (MUSIC_FIXTURE_LIST), last, so that the list stands for a whole folder
// written from this table.
// The native build runs it; the sound tests of both systems read the files.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "music_fixtures.h"
#include "music_writer.h"
#include "support/file_bytes.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_music_fixtures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string list = folder + "/" MUSIC_FIXTURE_LIST;
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    std::filesystem::remove(list, failed);
    for (size_t i = 0; i < MUSIC_FIXTURE_COUNT; i++) {
        const music_fixture &f = MUSIC_FIXTURES[i];
        std::string why = write_music_fixture(f, folder + "/" + f.file);
        if (!why.empty()) {
            std::fprintf(stderr, "write_music_fixtures: %s\n", why.c_str());
            return 1;
        }
    }
    if (write_bytes(list, music_fixture_list()) != 0) {
        std::fprintf(stderr, "write_music_fixtures: cannot write %s\n", list.c_str());
        return 1;
    }
    return 0;
}
