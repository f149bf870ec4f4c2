// Files read and written whole.  A file the game makes (a screenshot, a
// replay's frame) is written in one go: its bytes are made first, then the
// file is created without ever following a symbolic link, every write is
// checked, and at the first write that fails the file is removed, so a full
// disk leaves neither an empty nor a cut picture behind and costs one failed
// write, not thousands.  A file the game keeps (the settings) is replaced
// whole: a new file beside it renamed over the old one, so it is never
// half-written; a symbolic link is followed to the file it names, which is
// replaced (the link stays), with its permissions.  A change to such a file
// reads it as it is at that moment, under a lock other games take too.
// Reading and the replacing are built on the calls of platform/files.h;
// creating and removing a written file is each system's own.
#ifndef GLOWMITES_PLATFORM_WHOLE_FILE_H
#define GLOWMITES_PLATFORM_WHOLE_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Reads the regular file path whole into *bytes (replaced).  0; ENOENT and
// the like when it cannot be opened or read (a FIFO, a folder or a device is
// refused without waiting on it: EINVAL), with the reason in plain words in
// *why; EFBIG when it holds more than `limit` bytes (*bytes then holds its
// first `limit` bytes).
int read_whole_file(const char *path, size_t limit, std::vector<unsigned char> *bytes, std::string *why);

// What happens when the name is in use.
enum file_creation {
    FILE_NEW,      // nothing is replaced: a name in use (a symbolic link too) fails with EEXIST
    FILE_REPLACE,  // what is there is removed first (a symbolic link itself, never what it points to)
};

// Writes bytes as the file path (mode 0644 less the umask).  0 on success,
// otherwise the errno of what failed; nothing is left at path then (EEXIST
// aside, where the file in the way is left alone).
int write_whole_file(const std::string &path, const std::vector<unsigned char> &bytes, file_creation creation);

// Writes text as path through a new file in the same folder, flushed to the
// disk and renamed over the old one; the folder (and those above it) made
// with folder_mode when missing.  A symbolic link at path is followed
// (platform/files.h's follow_links) and the file it names is replaced, in
// its folder, with its permissions (0644 for a new file).  true, or false
// with the reason in *why naming the file or folder (nothing of the old
// file is lost then).
bool replace_whole_file(const std::string &path, const std::string &text, unsigned folder_mode, std::string *why);

// A change of a file's text: true with *text changed (left as it was:
// nothing is written), or false with *why saying why the file must be left
// as it is.
typedef std::function<bool(std::string *text, std::string *why)> text_change;

// Changes the file path as it is on disk now: the links followed, its text
// read whole ("" when there is no file yet), changed, and written back as
// replace_whole_file does.  The read, the change and the rename are made
// under lock_folder's lock on the file's folder, so that two games changing
// one file at the same moment take turns, the second reading what the first
// wrote.  A file longer than limit bytes, or one that cannot be read, is
// left as it is.  true, or false with the reason in *why.
bool change_whole_file(const std::string &path, size_t limit, unsigned folder_mode, const text_change &change,
                       std::string *why);

// All of the n bytes into the descriptor fd, a short write continued: 0, or
// the errno of the first write that fails (EIO for one that takes nothing).
int write_all(int fd, const void *bytes, size_t n);

// The call that writes the bytes: the system's write, or a stand-in (tests:
// one that fails part way, as a full disk does).  nullptr is the system's
// again.
typedef ssize_t (*file_write_call)(int fd, const void *bytes, size_t count);
void use_file_write_call(file_write_call call);

#endif
