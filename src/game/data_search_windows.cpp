// Where the running program is, on Windows: the file of its module.
#include "game/data_search.h"

#include <windows.h>

#include "state/wide_path.h"

// Fetches the module's path into a buffer that doubles until it fits, then drops the file name.
std::string running_program_dir()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], (DWORD)path.size());
        if (n == 0)
            return std::string();
        // A cut-short path returns n equal to the buffer size, so only a smaller n proves the path
        // is complete.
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
