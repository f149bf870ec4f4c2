// Reading a whole file, writing all of a buffer, and replacing a file whole:
// the same on every system, over the calls of platform/files.h.
#include "platform/whole_file.h"

#include <algorithm>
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

// The folder path is in ("." for a bare name).
static std::string folder_of(const std::string &path)
{
    const size_t name = file_name_start(path);
    return name == 0 ? "." : path.substr(0, name > 1 ? name - 1 : name);
}

// The permissions the file target has, to keep; 0644 for a new file.
static unsigned mode_to_keep(const std::string &target)
{
    unsigned mode = 0;
    long long size = 0;
    if (file_facts(target.c_str(), &mode, &size) == 0 && is_regular_mode(mode))
        return mode & 0777;
    return 0644;
}

// Where the file path is kept: its folder made when missing, and the file
// its symbolic links name.
static bool place_of(const std::string &path, unsigned folder_mode, std::string *target, std::string *why)
{
    if (!make_folders(folder_of(path), folder_mode, why))
        return false;
    if (!follow_links(path, target, why)) {
        *why = "cannot write " + path + ": " + *why;
        return false;
    }
    return true;
}

// text into a new file beside target, with the permissions mode, flushed to
// the disk and renamed over target.
static bool write_beside(const std::string &target, const std::string &text, unsigned mode, std::string *why)
{
    std::string temp = target + ".new-XXXXXX";
    int fd = create_temporary_file(&temp);
    if (fd < 0) {
        *why = "cannot create a file in " + folder_of(target) + ": " + std::strerror(errno);
        return false;
    }
    set_file_mode(fd, mode);
    int failed = write_all(fd, text.data(), text.size());
    if (!failed && sync_file(fd) != 0)
        failed = errno;
    if (close_file(fd) != 0 && !failed && errno != EINTR)
        failed = errno;
    if (!failed && replace_file(temp.c_str(), target.c_str()) != 0)
        failed = errno;
    if (failed) {
        remove_file(temp.c_str());
        *why = "cannot write " + target + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

bool replace_whole_file(const std::string &path, const std::string &text, unsigned folder_mode, std::string *why)
{
    std::string target;
    if (!place_of(path, folder_mode, &target, why))
        return false;
    return write_beside(target, text, mode_to_keep(target), why);
}

// The read, change and rename of change_whole_file, with the lock held.
static bool change_file(const std::string &target, size_t limit, const text_change &change, std::string *why)
{
    std::vector<unsigned char> bytes;
    std::string reason;
    int failed = read_whole_file(target.c_str(), limit, &bytes, &reason);
    if (failed == EFBIG) {
        *why = target + " is larger than " + std::to_string(limit) + " bytes, and is left as it is";
        return false;
    }
    if (failed && failed != ENOENT) {
        *why = "cannot read " + target + ": " + reason;
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    if (!change(&text, why))
        return false;
    if (!failed && text.size() == bytes.size() && std::equal(text.begin(), text.end(), bytes.begin()))
        return true;  // as it was: nothing to write
    return write_beside(target, text, mode_to_keep(target), why);
}

bool change_whole_file(const std::string &path, size_t limit, unsigned folder_mode, const text_change &change,
                       std::string *why)
{
    std::string target;
    if (!place_of(path, folder_mode, &target, why))
        return false;
    // Two changes at the same moment: the lock makes them one after the
    // other, in the order they took it, the second reading what the first
    // wrote.  Without the lock (none could be had), the last rename wins.
    folder_lock *lock = lock_folder(folder_of(target));
    const bool changed = change_file(target, limit, change, why);
    unlock_folder(lock);
    return changed;
}
