// The process on Windows: the command line in UTF-16, the program's folder,
// the environment, standard handles, the console's control events, the
// shutdown's time limit and process numbers.
#include "platform/process.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/stop.h"
#include "platform/windows/wide_path.h"

// Longest a shutdown may take once a stop was asked for.
static const DWORD SHUTDOWN_MILLISECONDS = 4000;

// The numbers of the signals the console's events stand for (Windows has
// no SIGHUP; SIGBREAK is its own Ctrl+Break).
enum { AS_SIGHUP = 1, AS_SIGINT = 2, AS_SIGTERM = 15, AS_SIGBREAK = 21, AS_SIGALRM = 14 };

char **command_line_in_utf8(int *argc, char **argv)
{
    static std::vector<std::string> words;
    static std::vector<char *> pointers;
    int n = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide)
        return argv;
    words.clear();
    for (int i = 0; i < n; i++)
        words.push_back(utf8_text(wide[i]));
    LocalFree(wide);
    pointers.clear();
    for (std::string &word : words)
        pointers.push_back(&word[0]);
    pointers.push_back(nullptr);
    *argc = n;
    return pointers.data();
}

std::string running_program_dir()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], (DWORD)path.size());
        if (n == 0)
            return std::string();
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768)
            return std::string();
        path.resize(path.size() * 2);
    }
    size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return std::string();
    return utf8_text(path.substr(0, separator));
}

bool environment_variable(const char *name, std::string *value)
{
    const std::wstring wide_name = wide_path(name);
    DWORD n = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (n == 0)
        return false;
    std::wstring text(n, L'\0');
    n = GetEnvironmentVariableW(wide_name.c_str(), &text[0], n);
    text.resize(n);
    *value = utf8_text(text);
    return true;
}

void make_standard_files_safe()
{
    static const DWORD handles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int fd = 0; fd <= 2; fd++) {
        HANDLE h = GetStdHandle(handles[fd]);
        intptr_t mine = _get_osfhandle(fd);
        if (h && h != INVALID_HANDLE_VALUE && mine != -1 && mine != -2)
            continue;
        int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (null >= 0 && null != fd) {
            _dup2(null, fd);
            _close(null);
        }
    }
    // The console's lines end in "\n" alone, as on every other system.
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
}

// On a thread the system starts for the event.
static BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: {
        int sig = event == CTRL_C_EVENT ? AS_SIGINT : AS_SIGBREAK;
        if (stop_requested() == sig)
            return FALSE;  // the second one: the system ends the process
        request_stop(sig);
        return TRUE;
    }
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The system ends the process as soon as this returns: the game gets
        // the shutdown's time to end in order (its exit ends this thread).
        request_stop(event == CTRL_CLOSE_EVENT ? AS_SIGHUP : AS_SIGTERM);
        Sleep(SHUTDOWN_MILLISECONDS);
        return TRUE;
    default: return FALSE;
    }
}

void catch_stop_signals()
{
    // Once is enough: Allegro leaves the console's handlers alone.
    static bool caught = false;
    if (!caught)
        caught = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
}

// The console's events come on threads of their own: nothing to hold.
void hold_stop_signals() {}

unsigned long this_process_id() { return (unsigned long)GetCurrentProcessId(); }

bool process_ended(unsigned long id)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)id);
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER;  // no process has that number
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

static DWORD WINAPI end_after_limit(void *)
{
    Sleep(SHUTDOWN_MILLISECONDS);
    TerminateProcess(GetCurrentProcess(), 128 + AS_SIGALRM);
    return 0;
}

void limit_shutdown_time()
{
    HANDLE thread = CreateThread(nullptr, 0, end_after_limit, nullptr, 0, nullptr);
    if (thread)
        CloseHandle(thread);
}
