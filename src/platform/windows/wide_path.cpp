// UTF-8 and UTF-16 paths, Windows errors and known folders.
#include "platform/windows/wide_path.h"

#include <windows.h>
#include <shlobj.h>

#include <cerrno>

// Converts text both ways between UTF-8 and UTF-16 and turns Windows results into forms portable
// code can use. Each conversion asks the system for the length first, then fills a string of that
// size; lengths are passed explicitly, so no terminator is counted. Folder lookups go through the
// same conversion to UTF-8.
std::wstring wide_path(const std::string &path)
{
    if (path.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), (int)path.size(), nullptr, 0);
    if (n <= 0) {
        std::wstring latin;
        // Unsigned, so that byte 0xE9 becomes U+00E9; a signed char would be sign-extended to
        // 0xFFE9.
        for (unsigned char c : path)
            latin += (wchar_t)c;
        return latin;
    }
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), (int)path.size(), &out[0], n);
    return out;
}

std::string utf8_text(const std::wstring &text)
{
    // The system call treats a length of zero as an error, so empty text never reaches it.
    if (text.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

int errno_from_windows(unsigned long error)
{
    // Several Windows codes share one errno, so the mapping cannot be reversed.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    default: return EIO;
    }
}

std::string known_folder(const _GUID &id)
{
    PWSTR path = nullptr;
    std::string out;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path)
        out = utf8_text(path);
    // The shell allocates the path and the caller must free it, even after a failure; null is
    // allowed here.
    CoTaskMemFree(path);
    return out;
}
