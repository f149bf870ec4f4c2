// The normal build's stand-in for libFuzzer: runs a target once over every
// file named on the command line and every file of every folder named (not
// hidden ones, not recursively, in name order), so that kept reproducers and
// seeds are replayed by every `ctest` without clang.  A broken promise or a
// crash ends the run, after the name of the input has been said.
//
//   fuzz_TARGET [FILE | FOLDER]...
#include "common.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

static bool read_file(const std::string &path, std::vector<uint8_t> *out)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out->clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out->insert(out->end(), buffer, buffer + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The files a command-line argument stands for; false when it names nothing.
static bool inputs_of(const std::string &arg, std::vector<std::string> *files)
{
    struct stat st;
    if (stat(arg.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        files->push_back(arg);
        return true;
    }
    DIR *d = opendir(arg.c_str());
    if (!d)
        return false;
    std::vector<std::string> names;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        struct stat fs;
        if (name.empty() || name[0] == '.')
            continue;
        if (stat((arg + "/" + name).c_str(), &fs) == 0 && S_ISREG(fs.st_mode))
            names.push_back(arg + "/" + name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    files->insert(files->end(), names.begin(), names.end());
    return true;
}

int main(int argc, char **argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++)
        if (!inputs_of(argv[i], &files)) {
            std::fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], argv[i]);
            return 2;
        }
    std::vector<uint8_t> bytes;
    for (const std::string &file : files) {
        if (!read_file(file, &bytes)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
            return 2;
        }
        std::fprintf(stderr, "%s: running %s (%zu bytes)\n", argv[0], file.c_str(), bytes.size());
        std::fflush(stderr);
        // As libFuzzer does, an empty input still comes with a pointer.
        static const uint8_t nothing = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%s: %zu inputs ran\n", argv[0], files.size());
    return 0;
}
