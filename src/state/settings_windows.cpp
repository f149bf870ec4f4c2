// The settings file on Windows: in the player's roaming application data
// (%APPDATA%\glowmites\glowmites.conf), replaced whole: a new file beside it,
// flushed to the disk, moved over the old one in one step.
#include "state/settings.h"

#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <cstring>

#include "state/files.h"
#include "state/wide_path.h"

std::string settings_file_path()
{
    std::string base = known_folder(FOLDERID_RoamingAppData);
    if (base.empty())
        return std::string();
    return base + "\\glowmites\\glowmites.conf";
}

bool write_settings_file(const std::string &path, const std::string &text, std::string *why)
{
    const size_t name = file_name_start(path);
    const std::string folder = name == 0 ? "." : path.substr(0, name > 1 ? name - 1 : name);
    if (!make_folders(folder, 0700, why))
        return false;
    std::string temp = path + ".new-XXXXXX";
    int fd = create_temporary_file(&temp);
    if (fd < 0) {
        *why = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    int failed = 0;
    while (done < text.size() && !failed) {
        long n = write_file(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            failed = n < 0 ? errno : EIO;
        else
            done += (size_t)n;
    }
    if (!failed && sync_file(fd) != 0)
        failed = errno;
    if (close_file(fd) != 0 && !failed)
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
