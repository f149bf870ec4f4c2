// Where the running program is, on Linux: /proc/self/exe.
#include "platform/process.h"

#include <unistd.h>

#include <climits>

// Cuts the running program's path at its last slash; an empty string means unknown.
std::string running_program_dir()
{
    char path[PATH_MAX];
    // readlink adds no terminator, so one byte is kept for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = '\0';
    std::string p(path);
    size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // /game gives /, not the empty string.
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}
