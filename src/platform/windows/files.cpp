// Making the folders the game writes into, and the calls on files, on
// Windows: every UTF-8 path becomes UTF-16 for the wide calls, so that any
// name the system takes works; descriptors are the C library's over the
// system's handles.
#include "platform/files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/fnv1a.h"
#include "platform/windows/wide_path.h"

static bool is_separator(char c) { return c == '/' || c == '\\'; }

// Whether name is one the system takes for a device: a plain name (not one
// already in its \\.\ or \\?\ namespaces) that it resolves into \\.\, as it
// does the reserved names NUL, CON, COM1 and the like, in any folder.
static bool names_a_device(std::wstring name)
{
    std::replace(name.begin(), name.end(), L'/', L'\\');
    if (name.compare(0, 4, L"\\\\.\\") == 0 || name.compare(0, 4, L"\\\\?\\") == 0)
        return false;
    DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return false;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(name.c_str(), n, &full[0], nullptr);
    return n > 0 && n < full.size() && full.compare(0, 4, L"\\\\.\\") == 0;
}

// What is at path.  The C library's stat finds Windows' devices nowhere and
// would call them missing: a name the system takes for a device is one
// (asked of its name alone, so that nothing is opened).
static bool stat_path(const std::string &path, struct _stat64 *st)
{
    const std::wstring name = wide_path(path);
    if (_wstat64(name.c_str(), st) == 0)
        return true;
    const int missing = errno;
    if (names_a_device(name)) {
        *st = {};
        st->st_mode = _S_IFCHR;
        return true;
    }
    errno = missing;
    return false;
}

static bool is_folder_mode(unsigned mode) { return (mode & _S_IFMT) == _S_IFDIR; }

bool make_folder(const std::string &path, unsigned mode, std::string *why)
{
    (void)mode;  // a Windows folder takes the permissions of the one above it
    std::string reason;
    struct _stat64 st;
    if (stat_path(path, &st) && is_folder_mode(st.st_mode))
        return true;
    if (_wmkdir(wide_path(path).c_str()) != 0 && errno != EEXIST)
        reason = "cannot create the folder " + path + ": " + std::strerror(errno);
    else if (!stat_path(path, &st))
        reason = path + ": " + std::strerror(errno);
    else if (!is_folder_mode(st.st_mode))
        reason = path + " is a file, not a folder";
    else
        return true;
    if (why)
        *why = reason;
    return false;
}

// How much of path is its root, never made: "C:", "C:\", "\\server\share\".
static size_t root_length(const std::string &path)
{
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && is_separator(path[2]) ? 3 : 2;
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        size_t at = 2, parts = 0;
        while (at < path.size() && parts < 2) {
            if (is_separator(path[at]))
                parts++;
            at++;
        }
        return at;
    }
    return 0;
}

bool make_folders(const std::string &path, unsigned mode, std::string *why)
{
    // Each folder on the way, from the top down; a run of separators counts
    // as one.
    for (size_t i = std::max<size_t>(root_length(path), 1); i <= path.size(); i++) {
        if (i < path.size() && !is_separator(path[i]))
            continue;
        if (is_separator(path[i - 1]) || (i == 2 && path[1] == ':'))
            continue;
        if (!make_folder(path.substr(0, i), mode, why))
            return false;
    }
    return true;
}

std::string not_a_plain_file(unsigned mode)
{
    switch (mode & _S_IFMT) {
    case _S_IFIFO: return "is a pipe, not a file";
    case _S_IFDIR: return "is a folder, not a file";
    case _S_IFCHR: return "is a device, not a file";
    default: return "is not a regular file";
    }
}

int open_plain_fd(const char *path, std::string *why)
{
    // Looked at before it is opened: opening a folder would only say
    // "Permission denied".
    struct _stat64 st;
    if (!stat_path(path, &st)) {
        *why = std::strerror(errno);
        return -1;
    }
    int refused = 0;
    if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        *why = not_a_plain_file(st.st_mode);
        errno = EINVAL;
        return -1;
    }
    int fd = _wopen(wide_path(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    if (_fstat64(fd, &st) != 0) {
        refused = errno;
        *why = std::strerror(refused);
    } else if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        refused = EINVAL;
        *why = not_a_plain_file(st.st_mode);
    }
    if (refused) {
        _close(fd);
        errno = refused;
        return -1;
    }
    return fd;
}

std::string path_in(const std::string &folder, const std::string &name) { return folder + "\\" + name; }

size_t file_name_start(const std::string &path)
{
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? 2 : 0;
    return separator + 1;
}

std::string working_folder()
{
    wchar_t *cwd = _wgetcwd(nullptr, 0);
    if (!cwd)
        return std::string();
    std::string out = utf8_text(cwd);
    std::free(cwd);
    return out;
}

bool is_readable_plain_file(const char *path)
{
    struct _stat64 st;
    return stat_path(path, &st) && (st.st_mode & _S_IFMT) == _S_IFREG && _waccess(wide_path(path).c_str(), 4) == 0;
}

bool folder_writable(const char *path)
{
    // Windows says whether a folder may be written into only by trying: a
    // file of our own, gone again when closed.
    std::wstring probe = wide_path(path) + L"\\.glowmites-" + std::to_wstring(GetCurrentProcessId());
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// The volume and file index of what path names; false when it cannot be
// opened to ask.
static bool file_identity(const char *path, BY_HANDLE_FILE_INFORMATION *info)
{
    HANDLE h = CreateFileW(wide_path(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool got = GetFileInformationByHandle(h, info) != 0;
    CloseHandle(h);
    return got;
}

bool same_place(const char *a, const char *b)
{
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return file_identity(a, &ia) && file_identity(b, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::FILE *open_file_to_read(const char *path) { return _wfopen(wide_path(path).c_str(), L"rb"); }

std::FILE *stream_of_file(int fd) { return _fdopen(fd, "rb"); }

bool is_regular_mode(unsigned mode) { return (mode & _S_IFMT) == _S_IFREG; }

bool stream_rewinds(std::FILE *f) { return _lseeki64(_fileno(f), 0, SEEK_CUR) >= 0; }

// What a stat call that succeeded or not says: 0 with the type and size,
// or its errno.
static int facts_of(bool stated, const struct _stat64 &st, unsigned *mode, long long *size)
{
    if (!stated)
        return errno;
    if (mode)
        *mode = st.st_mode;
    *size = st.st_size;
    return 0;
}

int file_facts(const char *path, unsigned *mode, long long *size)
{
    struct _stat64 st;
    return facts_of(stat_path(path, &st), st, mode, size);
}

int open_file_size(int fd, long long *size)
{
    struct _stat64 st;
    return facts_of(_fstat64(fd, &st) == 0, st, nullptr, size);
}

long read_file_at(int fd, void *to, size_t n, long long at)
{
    // Only one reader uses a descriptor at a time: seeking first is as good
    // as pread.
    if (_lseeki64(fd, at, SEEK_SET) < 0)
        return -1;
    return _read(fd, to, (unsigned)std::min<size_t>(n, INT_MAX));
}

long write_file(int fd, const void *bytes, size_t n)
{
    return _write(fd, bytes, (unsigned)std::min<size_t>(n, INT_MAX));
}

int set_file_mode(int fd, unsigned mode)
{
    (void)fd;
    (void)mode;
    return 0;
}

int sync_file(int fd)
{
    HANDLE h = (HANDLE)_get_osfhandle(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    if (!FlushFileBuffers(h)) {
        errno = errno_from_windows(GetLastError());
        return -1;
    }
    return 0;
}

int close_file(int fd) { return _close(fd); }

int remove_file(const char *path) { return _wunlink(wide_path(path).c_str()); }

int replace_file(const char *from, const char *to)
{
    if (MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = errno_from_windows(GetLastError());
    return -1;
}

int create_temporary_file(std::string *name_template)
{
    std::string &name = *name_template;
    if (name.size() < 6 || name.compare(name.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    // Names from the clock and the process, never from the game's random
    // numbers: those belong to its replays.
    static unsigned long long state = 0;
    if (!state)
        state = GetTickCount64() * 6364136223846793005ULL ^ GetCurrentProcessId();
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; tries++) {
        for (size_t i = name.size() - 6; i < name.size(); i++) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            name[i] = letters[(state >> 33) % 36];
        }
        // Shared for deleting, so that it can be renamed while it is open.
        HANDLE h =
            CreateFileW(wide_path(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            errno = errno_from_windows(error);
            return -1;
        }
        int fd = _open_osfhandle((intptr_t)h, _O_WRONLY | _O_BINARY);
        if (fd < 0)
            CloseHandle(h);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

bool folder_names(const std::string &folder, std::vector<std::string> *names)
{
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((wide_path(folder) + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    do
        names->push_back(utf8_text(found.cFileName));
    while (FindNextFileW(h, &found));
    FindClose(h);
    return true;
}

bool same_name(const std::string &a, const std::string &b)
{
    // Ordinal, letter case aside: the way the file system matches names,
    // whatever the player's language.
    const std::wstring wide_a = wide_path(a), wide_b = wide_path(b);
    return CompareStringOrdinal(wide_a.data(), (int)wide_a.size(), wide_b.data(), (int)wide_b.size(), TRUE) ==
           CSTR_EQUAL;
}

bool follow_links(const std::string &path, std::string *target, std::string *why)
{
    const std::wstring name = wide_path(path);
    // Only a reparse point (a symbolic link, a junction) is followed: any
    // other name stays as it was given.  A link to nothing cannot be opened
    // to ask where it leads; it is replaced itself.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    HANDLE h = INVALID_HANDLE_VALUE;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *target = path;
        return true;
    }
    std::wstring found(32768, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, &found[0], (DWORD)found.size(), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (n == 0 || n >= found.size()) {
        *why = "its symbolic link cannot be followed: " + std::string(std::strerror(errno_from_windows(error)));
        return false;
    }
    found.resize(n);
    // The name as the other calls take it, without the \\?\ prefix.
    if (found.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        found = L"\\\\" + found.substr(8);
    else if (found.compare(0, 4, L"\\\\?\\") == 0)
        found = found.substr(4);
    *target = utf8_text(found);
    return true;
}

struct folder_lock {
    HANDLE mutex;
};

folder_lock *lock_folder(const std::string &folder)
{
    // A Windows folder cannot be locked as a file can: a mutex of the
    // session named for the folder's whole path, capitals and small letters
    // alike as its folders take them, stands for it.
    const std::wstring name = wide_path(folder);
    DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    std::wstring full(n, L'\0');
    n = n ? GetFullPathNameW(name.c_str(), n, &full[0], nullptr) : 0;
    full.resize(n < full.size() ? n : 0);
    if (full.empty())
        return nullptr;
    CharUpperBuffW(&full[0], (DWORD)full.size());
    unsigned long long hash = FNV1A_START;
    for (wchar_t c : full) {
        hash = fnv1a(hash, (unsigned char)(c & 255));
        hash = fnv1a(hash, (unsigned char)(c >> 8));
    }
    std::wstring mutex_name = L"Local\\glowmites-folder-";
    for (int shift = 60; shift >= 0; shift -= 4)
        mutex_name += L"0123456789abcdef"[(hash >> shift) & 15];
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name.c_str());
    if (!mutex)
        return nullptr;
    // Three seconds at most, as on other systems: a game stopped while it
    // holds the lock must not stop another's main loop for good.
    const DWORD waited = WaitForSingleObject(mutex, 3000);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return nullptr;
    }
    return new folder_lock{mutex};
}

void unlock_folder(folder_lock *lock)
{
    if (!lock)
        return;
    ReleaseMutex(lock->mutex);
    CloseHandle(lock->mutex);
    delete lock;
}
