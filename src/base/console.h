// The game's console: its progress and diagnostic lines on standard output.
#ifndef GLOWMITES_BASE_CONSOLE_H
#define GLOWMITES_BASE_CONSOLE_H

// printf to standard output, flushed at once: every piece of progress shows
// as it happens, also when the console is a file or a pipe.
void say(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
