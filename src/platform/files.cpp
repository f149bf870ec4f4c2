// The calls on files that every system builds the same way on its own.
#include "platform/files.h"

#include <cerrno>
#include <cstring>

std::FILE *open_plain_file(const char *path, std::string *why)
{
    int fd = open_plain_fd(path, why);
    if (fd < 0)
        return nullptr;
    std::FILE *f = stream_of_file(fd);
    if (!f) {
        *why = std::strerror(errno);
        close_file(fd);
    }
    return f;
}

bool is_plain_file(const char *path, std::string *why)
{
    unsigned mode = 0;
    long long size = 0;
    if (int failed = file_facts(path, &mode, &size)) {
        *why = std::strerror(failed);
        return false;
    }
    if (!is_regular_mode(mode)) {
        *why = not_a_plain_file(mode);
        return false;
    }
    return true;
}
