// Writing a file the game makes (a screenshot, a replay's frame) in one go:
// its bytes are made first, then the file is created without ever following
// a symbolic link, every write is checked, and at the first write that fails
// the file is removed, so a full disk leaves neither an empty nor a cut
// picture behind and costs one failed write, not thousands.
#ifndef GLOWMITES_STATE_WHOLE_FILE_H
#define GLOWMITES_STATE_WHOLE_FILE_H

#include <sys/types.h>

#include <string>
#include <vector>

// What happens when the name is in use.
enum file_creation {
    FILE_NEW,      // nothing is replaced: a name in use (a symbolic link too) fails with EEXIST
    FILE_REPLACE,  // what is there is removed first (a symbolic link itself, never what it points to)
};

// Writes bytes as the file path (mode 0644 less the umask).  0 on success,
// otherwise the errno of what failed; nothing is left at path then (EEXIST
// aside, where the file in the way is left alone).
int write_whole_file(const std::string &path, const std::vector<unsigned char> &bytes, file_creation creation);

// The call that writes the bytes: write(2), or a stand-in (tests: one that
// fails part way, as a full disk does).  nullptr is write(2) again.
typedef ssize_t (*file_write_call)(int fd, const void *bytes, size_t count);
void use_file_write_call(file_write_call call);

#endif
