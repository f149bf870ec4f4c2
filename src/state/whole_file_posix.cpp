// Whole files on Linux and other POSIX systems: written with every write
// checked, created exclusively and never through a symbolic link, removed
// when a write fails.
#include "state/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

static file_write_call write_call = nullptr;

void use_file_write_call(file_write_call call) { write_call = call; }

// All of bytes into fd, a short write continued; the errno of the first
// write that fails, or 0.
static int write_all(int fd, const std::vector<unsigned char> &bytes)
{
    file_write_call call = write_call ? write_call : ::write;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = call(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;  // a regular file that takes nothing will take nothing later either
        done += (size_t)n;
    }
    return 0;
}

// Removes path if it is still the file that was written (mine), not one that
// took its place meanwhile.
static void remove_written_file(const std::string &path, const struct stat &mine)
{
    struct stat there;
    if (lstat(path.c_str(), &there) == 0 && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino)
        unlink(path.c_str());
}

int write_whole_file(const std::string &path, const std::vector<unsigned char> &bytes, file_creation creation)
{
    if (creation == FILE_REPLACE && unlink(path.c_str()) != 0 && errno != ENOENT)
        return errno;
    // O_EXCL makes the name ours alone, and with O_CREAT it refuses a
    // symbolic link of any kind (even one that points nowhere).
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    struct stat mine;
    if (fstat(fd, &mine) != 0) {
        int failed = errno;
        close(fd);
        unlink(path.c_str());
        return failed;
    }
    int failed = write_all(fd, bytes);
    // Some file systems say only at the close that the bytes found no room.
    if (close(fd) != 0 && errno != EINTR && !failed)
        failed = errno;
    if (failed)
        remove_written_file(path, mine);
    return failed;
}
