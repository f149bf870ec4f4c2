// The game's console output, and outside text made safe to show on it.
#include "base/console.h"

#include <cstdarg>
#include <cstdio>

void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

// The length of the well-formed UTF-8 character of two bytes or more that
// starts at s[i] (no overlong form, no surrogate, nothing past U+10FFFF), or
// 0.
static size_t utf8_length(const std::string &s, size_t i)
{
    const unsigned char c = (unsigned char)s[i];
    size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; k++)
        if (((unsigned char)s[i + k] & 0xc0) != 0x80)
            return 0;
    const unsigned char d = (unsigned char)s[i + 1];
    if ((c == 0xe0 && d < 0xa0) || (c == 0xed && d >= 0xa0) || (c == 0xf0 && d < 0x90) || (c == 0xf4 && d >= 0x90))
        return 0;
    return n;
}

std::string printable(const std::string &text)
{
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        size_t n = c >= 0x20 && c < 0x7f ? 1 : c >= 0x80 ? utf8_length(text, i) : 0;
        // U+0080 to U+009F are the C1 controls: a terminal may act on them.
        if (n == 2 && c == 0xc2 && (unsigned char)text[i + 1] < 0xa0)
            n = 0;
        if (n == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
            i++;
            continue;
        }
        shown.append(text, i, n);
        i += n;
    }
    return shown;
}
