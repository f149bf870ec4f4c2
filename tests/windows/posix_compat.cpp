// mkdtemp for the Windows build of the unit tests: random names tried until
// a folder is made that did not exist.
#include "posix_compat.h"

#include <direct.h>

#include <cerrno>
#include <cstring>
#include <random>

extern "C" char *mkdtemp(char *templ)
{
    size_t n = std::strlen(templ);
    if (n < 6 || std::strcmp(templ + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device seed;
    static std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 1000; attempt++) {
        for (size_t i = n - 6; i < n; i++)
            templ[i] = letters[pick() % (sizeof letters - 1)];
        if (_mkdir(templ) == 0)
            return templ;
        if (errno != EEXIST)
            return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}
