// Whole files written on Linux and other POSIX systems: created exclusively
// and never through a symbolic link, and removed when a write fails.
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    int failed = write_all(fd, bytes.data(), bytes.size());
    // Some file systems say only at the close that the bytes found no room.
    if (close(fd) != 0 && errno != EINTR && !failed)
        failed = errno;
    if (failed)
        remove_written_file(path, mine);
    return failed;
}
