// Running another program and waiting for it: posix_spawn on POSIX systems;
// on Windows CreateProcessW, with the command line quoted the way the C
// runtime splits it again, so that a path of any name starts the program it
// names.
#include "support/run_program.h"

#ifdef _WIN32

#include <windows.h>

#include "platform/windows/wide_path.h"

// One argument as the C runtime reads it back: in quotes, a quote escaped,
// the backslashes before a quote (or before the closing one) doubled.
static std::wstring quoted(const std::wstring &argument)
{
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            backslashes++;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

int run_program(const std::string &program, const std::vector<std::string> &arguments)
{
    const std::wstring path = wide_path(program);
    std::wstring command = quoted(path);
    for (const std::string &argument : arguments)
        command += L" " + quoted(wide_path(argument));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    CloseHandle(process.hThread);
    DWORD status = 0;
    bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return ended ? (int)status : -1;
}

#else

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char **environ;

int run_program(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif
