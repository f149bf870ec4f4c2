// Whole files on Windows: created only where nothing of that name is
// (CREATE_NEW, which a symbolic link in the way refuses as well), written
// with every write checked, and deleted through their own handle when a
// write fails, so that only the file written is ever removed.
#include "state/whole_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>

#include "state/wide_path.h"

static file_write_call write_call = nullptr;

void use_file_write_call(file_write_call call) { write_call = call; }

static ssize_t write_descriptor(int fd, const void *bytes, size_t count)
{
    return _write(fd, bytes, count > INT_MAX ? INT_MAX : (unsigned)count);
}

// All of bytes into fd, a short write continued; the errno of the first
// write that fails, or 0.
static int write_all(int fd, const std::vector<unsigned char> &bytes)
{
    file_write_call call = write_call ? write_call : write_descriptor;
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
    int failed = write_all(fd, bytes);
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
