// The game's console: its progress and diagnostic lines on standard output,
// and what a message shows of text it did not write itself.
#ifndef GLOWMITES_BASE_CONSOLE_H
#define GLOWMITES_BASE_CONSOLE_H

#include <string>

// printf to standard output, flushed at once: every piece of progress shows
// as it happens, also when the console is a file or a pipe.
void say(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Text from outside (a file's line, a path, an option as typed) as a message
// may show it on a terminal: control characters (C0, DEL and the C1 range)
// and bytes that are no UTF-8 written \xNN, so that what a file says can
// never move the cursor, retitle the terminal or hide part of the message.
// Everything else, a backslash and any other UTF-8 character included,
// stands as it is.
std::string printable(const std::string &text);

#endif
