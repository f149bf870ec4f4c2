// Paths on Windows: the game keeps every path in UTF-8, Windows takes them
// in UTF-16.  The conversions both ways, the errno of a Windows error, and
// the player's known folders.  Only the Windows files use it.
#ifndef GLOWMITES_PLATFORM_WINDOWS_WIDE_PATH_H
#define GLOWMITES_PLATFORM_WINDOWS_WIDE_PATH_H

#include <string>

struct _GUID;

// path in UTF-16 (a byte sequence that is not UTF-8 is taken as Latin-1, so
// that nothing is lost silently: such a name is then simply not found).
std::wstring wide_path(const std::string &path);

// UTF-16 text in UTF-8.
std::string utf8_text(const std::wstring &text);

// The errno nearest a Windows error code (GetLastError), EIO when none is.
int errno_from_windows(unsigned long error);

// A known folder (FOLDERID_Pictures, ...) in UTF-8; empty when the player
// has none.
std::string known_folder(const _GUID &id);

#endif
