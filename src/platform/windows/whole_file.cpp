// Whole files written on Windows: created only where nothing of that name is
// (CREATE_NEW, which a symbolic link in the way refuses as well), and
// deleted through their own handle when a write fails, so that only the file
// written is ever removed.
#include "platform/whole_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>

#include "platform/windows/wide_path.h"

int write_whole_file(const std::string &path, const std::vector<unsigned char> &bytes, file_creation creation)
{
    const std::wstring name = wide_path(path);
    if (creation == FILE_REPLACE && !DeleteFileW(name.c_str())) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return errno_from_windows(error);
    }
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return errno_from_windows(GetLastError());
    int fd = _open_osfhandle((intptr_t)h, _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        int failed = errno;
        FILE_DISPOSITION_INFO gone = {TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
        CloseHandle(h);
        return failed;
    }
    int failed = write_all(fd, bytes.data(), bytes.size());
    if (failed) {
        // Deleted when closed: this very file, whatever took its name.
        FILE_DISPOSITION_INFO gone = {TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
    }
    if (_close(fd) != 0 && !failed) {
        failed = errno;
        DeleteFileW(name.c_str());
    }
    return failed;
}
