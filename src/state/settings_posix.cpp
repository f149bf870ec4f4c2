// The settings file on Linux and other POSIX systems: under the XDG config
// folder, and replaced whole by a rename.
#include "state/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/files.h"

std::string settings_file_path()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative or empty value is treated as not set; otherwise the settings would depend on the
    // folder the game was started in.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        if (!home || !*home) {
            // Without HOME, the user's entry in the password database names the home folder.
            struct passwd *pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home)
            return std::string();
        base = std::string(home) + "/.config";
    }
    return base + "/glowmites/glowmites.conf";
}

static std::string folder_of(const std::string &path)
{
    // "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_settings_file(const std::string &path, const std::string &text, std::string *why)
{
    const std::string folder = folder_of(path);
    if (!make_folders(folder, 0700, why))
        return false;
    // The new file is made beside the old one because rename cannot cross file systems. mkstemp
    // writes the name it chose over the X's, so temp is the real name afterwards.
    std::string temp = path + ".new-XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
        *why = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable by its owner only.
    fchmod(fd, 0644);
    size_t done = 0;
    int failed = 0;
    while (done < text.size() && !failed) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of nothing counts as EIO, or the loop could spin forever.
        if (n <= 0)
            failed = n < 0 ? errno : EIO;
        else
            done += (size_t)n;
    }
    // The data goes to disk before the rename, so a crash can't leave the name on a file whose
    // contents never arrived.
    if (!failed && fsync(fd) != 0)
        failed = errno;
    // The descriptor is closed even after a failure, and the first error is the one kept.
    if (close(fd) != 0 && !failed && errno != EINTR)
        failed = errno;
    if (!failed && rename(temp.c_str(), path.c_str()) != 0)
        failed = errno;
    if (failed) {
        unlink(temp.c_str());
        *why = "cannot write " + path + ": " + std::strerror(failed);
        return false;
    }
    return true;
}
