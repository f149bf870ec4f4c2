// Scratch folders of the tests and benchmarks.
#include "support/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

scratch_folder::scratch_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glowmites-test-XXXXXX").string();
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        old_ = cwd;
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("cannot make a scratch folder");
        std::exit(1);
    }
    dir_ = pattern;
}

scratch_folder::~scratch_folder()
{
    if (!old_.empty() && chdir(old_.c_str()) != 0)
        std::abort();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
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
    std::string pattern = whole_program->path() + "/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("cannot make a scratch folder");
        std::exit(1);
    }
    return pattern;
}
