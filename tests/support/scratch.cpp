// Scratch folders of the tests and benchmarks, made with the standard
// library's file system calls alone, so that they work alike on every
// system.  Paths are given in UTF-8, as the game takes them.
#include "support/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

// A new folder in parent named prefix and six letters; its path.  The
// letters come from the system's random device, never from rand(), which
// the game's replays own.
static fs::path new_folder(const fs::path &parent, const std::string &prefix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 pick{std::random_device{}()};
    for (int tries = 0; tries < 1000; tries++) {
        std::string name = prefix;
        for (int i = 0; i < 6; i++)
            name += letters[pick() % 36];
        std::error_code failed;
        fs::path path = parent / fs::u8path(name);
        if (fs::create_directory(path, failed))
            return path;
        if (failed) {
            std::fprintf(stderr, "cannot make a scratch folder in %s: %s\n", parent.u8string().c_str(),
                         failed.message().c_str());
            std::exit(1);
        }
    }
    std::fprintf(stderr, "cannot make a scratch folder in %s: every name tried is taken\n", parent.u8string().c_str());
    std::exit(1);
}

scratch_folder::scratch_folder()
{
    std::error_code failed;
    fs::path old = fs::current_path(failed);
    if (!failed)
        old_ = old.u8string();
    fs::path made = new_folder(fs::temp_directory_path(), "glowmites-test-");
    fs::current_path(made, failed);
    if (failed) {
        std::fprintf(stderr, "cannot enter the scratch folder %s: %s\n", made.u8string().c_str(),
                     failed.message().c_str());
        std::exit(1);
    }
    dir_ = made.u8string();
}

scratch_folder::~scratch_folder()
{
    std::error_code failed;
    if (!old_.empty()) {
        fs::current_path(fs::u8path(old_), failed);
        if (failed)
            std::abort();
    }
    fs::remove_all(fs::u8path(dir_), failed);
}

static scratch_folder *whole_program = nullptr;

static void leave_whole_program_folder()
{
    delete whole_program;
    whole_program = nullptr;
}

void enter_scratch_folder()
{
    if (whole_program)
        return;
    whole_program = new scratch_folder;
    std::atexit(leave_whole_program_folder);
}

std::string new_scratch_subfolder(const char *prefix)
{
    enter_scratch_folder();
    return new_folder(fs::u8path(whole_program->path()), prefix).u8string();
}
