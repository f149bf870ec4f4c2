// Reading a whole file, writing all of a buffer, and replacing a file whole:
// the same on every system, over the calls of platform/files.h.
#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

static file_write_call write_call = nullptr;

void use_file_write_call(file_write_call call) { write_call = call; }

static ssize_t system_write(int fd, const void *bytes, size_t count) { return write_file(fd, bytes, count); }

int write_all(int fd, const void *bytes, size_t n)
{
    file_write_call call = write_call ? write_call : system_write;
    const unsigned char *from = static_cast<const unsigned char *>(bytes);
    size_t done = 0;
    while (done < n) {
        ssize_t wrote = call(fd, from + done, n - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno;
        if (wrote == 0)
            return EIO;  // a regular file that takes nothing will take nothing later either
        done += (size_t)wrote;
    }
    return 0;
}

int read_whole_file(const char *path, size_t limit, std::vector<unsigned char> *bytes, std::string *why)
{
    bytes->clear();
    errno = 0;
    std::FILE *f = open_plain_file(path, why);
    if (!f)
        return errno ? errno : EINVAL;
    unsigned char chunk[65536];
    size_t got;
    int failed = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (got > limit - bytes->size()) {
            bytes->insert(bytes->end(), chunk, chunk + (limit - bytes->size()));
            failed = EFBIG;
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    if (!failed && std::ferror(f)) {
        failed = EIO;
        *why = std::strerror(failed);
    }
    std::fclose(f);
    return failed;
}

bool replace_whole_file(const std::string &path, const std::string &text, unsigned folder_mode, std::string *why)
{
    const size_t name = file_name_start(path);
    const std::string folder = name == 0 ? "." : path.substr(0, name > 1 ? name - 1 : name);
    if (!make_folders(folder, folder_mode, why))
        return false;
    std::string temp = path + ".new-XXXXXX";
    int fd = create_temporary_file(&temp);
    if (fd < 0) {
        *why = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    set_file_mode(fd, 0644);
    int failed = write_all(fd, text.data(), text.size());
    if (!failed && sync_file(fd) != 0)
        failed = errno;
    if (close_file(fd) != 0 && !failed && errno != EINTR)
        failed = errno;
    if (!failed && replace_file(temp.c_str(), path.c_str()) != 0)
        failed = errno;
    if (failed) {
        remove_file(temp.c_str());
        *why = "cannot write " + path + ": " + std::strerror(failed);
        return false;
    }
    return true;
}
