// The scratch folder of a test or benchmark program.
#include "lit/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Stays empty until the folder is made and entered, which is how a second call knows to do
// nothing.
static std::string scratch_path;

static void remove_scratch_folder()
{
    // Taking an error code keeps remove_all from throwing on a file error inside an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_path, ignored);
}

void enter_scratch_folder()
{
    if (!scratch_path.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "glowmites-lit-XXXXXX").string();
    // mkdtemp writes the real name over the X's in pattern.
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("cannot make a scratch folder");
        std::exit(1);
    }
    scratch_path = pattern;
    std::atexit(remove_scratch_folder);
}
