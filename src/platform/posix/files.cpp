// Making the folders the game writes into, and the calls on files, on Linux
// and other POSIX systems.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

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

std::string path_in(const std::string &folder, const std::string &name) { return folder + "/" + name; }

size_t file_name_start(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string working_folder()
{
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
        return cwd;
    return std::string();
}

bool is_readable_plain_file(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, R_OK) == 0;
}

bool folder_writable(const char *path) { return access(path, W_OK) == 0; }

bool same_place(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::FILE *open_file_to_read(const char *path) { return std::fopen(path, "rb"); }

std::FILE *stream_of_file(int fd) { return fdopen(fd, "rb"); }

bool is_regular_mode(unsigned mode) { return S_ISREG(mode); }

bool stream_rewinds(std::FILE *f) { return lseek(fileno(f), 0, SEEK_CUR) >= 0; }

// What a stat call that gave `result` says: 0 with the type and size, or
// the call's errno.
static int facts_of(int result, const struct stat &st, unsigned *mode, long long *size)
{
    if (result != 0)
        return errno;
    if (mode)
        *mode = st.st_mode;
    *size = st.st_size;
    return 0;
}

int file_facts(const char *path, unsigned *mode, long long *size)
{
    struct stat st;
    return facts_of(stat(path, &st), st, mode, size);
}

int open_file_size(int fd, long long *size)
{
    struct stat st;
    return facts_of(fstat(fd, &st), st, nullptr, size);
}

long read_file_at(int fd, void *to, size_t n, long long at)
{
    for (;;) {
        ssize_t got = pread(fd, to, n, (off_t)at);
        if (got >= 0 || errno != EINTR)
            return (long)got;
    }
}

long write_file(int fd, const void *bytes, size_t n) { return (long)write(fd, bytes, n); }

int set_file_mode(int fd, unsigned mode) { return fchmod(fd, (mode_t)mode); }

int sync_file(int fd) { return fdatasync(fd); }

int close_file(int fd) { return close(fd); }

int remove_file(const char *path) { return unlink(path); }

int replace_file(const char *from, const char *to) { return std::rename(from, to); }

int create_temporary_file(std::string *name_template)
{
    int fd = mkostemp(&(*name_template)[0], O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The permissions a file made the plain way would have.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return fd;
}

bool same_name(const std::string &a, const std::string &b) { return a == b; }

bool folder_names(const std::string &folder, std::vector<std::string> *names)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (struct dirent *entry = readdir(dir))
        names->push_back(entry->d_name);
    closedir(dir);
    return true;
}

// Where the links from path ended (at): the file path names, when there is
// one, must be the file at that name, or a rename there would replace
// another file (a /proc link names an open file that was deleted, or a pipe,
// by a name that is none).
static bool ends_at_its_file(const std::string &path, const std::string &at, std::string *target, std::string *why)
{
    struct stat named, found;
    if (stat(path.c_str(), &named) == 0 &&
        (stat(at.c_str(), &found) != 0 || found.st_dev != named.st_dev || found.st_ino != named.st_ino)) {
        *why = "its symbolic links lead to " + at + ", which is not the name of the file it is";
        return false;
    }
    *target = at;
    return true;
}

bool follow_links(const std::string &path, std::string *target, std::string *why)
{
    std::string at = path;
    // As many links as the system itself follows in one path.
    for (int links = 0; links <= 40; links++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return ends_at_its_file(path, at, target, why);
        char to[PATH_MAX];
        ssize_t n = readlink(at.c_str(), to, sizeof to);
        if (n < 0 || (size_t)n >= sizeof to) {
            *why = "its symbolic link " + at + " cannot be read: " + std::strerror(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string next(to, (size_t)n);
        at = next[0] == '/' ? next : at.substr(0, file_name_start(at)) + next;
    }
    *why = "its symbolic links go round in a circle";
    return false;
}

struct folder_lock {
    int fd;
};

folder_lock *lock_folder(const std::string &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A change holds it for a few milliseconds; three seconds at most, so
    // that a game stopped while it holds the lock (a debugger, SIGSTOP)
    // cannot stop another game's main loop for good.
    for (int tries = 0; tries < 300; tries++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return new folder_lock{fd};
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        usleep(10000);
    }
    close(fd);
    return nullptr;
}

void unlock_folder(folder_lock *lock)
{
    if (!lock)
        return;
    close(lock->fd);  // which lets go of the lock
    delete lock;
}
