// The folder the game's files are read from, and making the folders the game
// writes into.
#include "state/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static std::string folder;

void set_data_folder(const char *dir)
{
    folder = dir ? dir : "";
    // One separator between the folder and a file's name.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
}

const std::string &data_folder()
{
    return folder;
}

std::string game_file(const char *name)
{
    if (!name)
        return std::string();
    if (folder.empty())
        return name;
    if (folder == "/")
        return folder + name;
    return folder + "/" + name;
}

bool make_folder(const std::string &path, unsigned mode, std::string *why)
{
    std::string reason;
    struct stat st;
    // A folder that is there already is taken as it is, whatever its parent
    // allows (mkdir of an existing folder may fail for other reasons first).
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    if (mkdir(path.c_str(), (mode_t)mode) != 0 && errno != EEXIST)
        reason = "cannot create the folder " + path + ": " + std::strerror(errno);
    else if (stat(path.c_str(), &st) != 0)
        reason = path + ": " + std::strerror(errno);
    else if (!S_ISDIR(st.st_mode))
        reason = path + " is a file, not a folder";
    else
        return true;
    if (why)
        *why = reason;
    return false;
}

bool make_folders(const std::string &path, unsigned mode, std::string *why)
{
    // Each folder on the way, from the top down; a run of separators counts
    // as one, and the root is never made.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/')
            continue;
        if (path[i - 1] == '/')
            continue;
        if (!make_folder(path.substr(0, i), mode, why))
            return false;
    }
    return true;
}

std::string not_a_plain_file(unsigned mode)
{
    if (S_ISFIFO(mode))
        return "is a FIFO, not a file";
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a file";
    if (S_ISSOCK(mode))
        return "is a socket, not a file";
    return "is not a regular file";
}

int open_plain_fd(const char *path, std::string *why)
{
    // Opened without blocking, so that a FIFO cannot hold the open; once it
    // is known to be a regular file, reads block as usual.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    int refused = 0;
    if (fstat(fd, &st) != 0) {
        refused = errno;
        *why = std::strerror(refused);
    } else if (!S_ISREG(st.st_mode)) {
        refused = EINVAL;
        *why = not_a_plain_file(st.st_mode);
    }
    if (refused) {
        close(fd);
        errno = refused;
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE *open_plain_file(const char *path, std::string *why)
{
    int fd = open_plain_fd(path, why);
    if (fd < 0)
        return nullptr;
    std::FILE *f = fdopen(fd, "rb");
    if (!f) {
        *why = std::strerror(errno);
        close(fd);
    }
    return f;
}

bool is_plain_file(const char *path, std::string *why)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = not_a_plain_file(st.st_mode);
        return false;
    }
    return true;
}
