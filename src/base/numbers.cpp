// Reading a whole decimal number.
#include "base/numbers.h"

#include <cerrno>
#include <cstdlib>

// Checks each character before strtol, which alone would skip leading blanks; *out changes only on
// success.
bool whole_number(const std::string &text, number_range range, int *out)
{
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size(); i++)
        if ((text[i] < '0' || text[i] > '9') && !(i == 0 && (text[i] == '-' || text[i] == '+')))
            return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // A lone "-" passes the loop, but strtol leaves end on it, so *end refuses it.
    if (errno != 0 || *end != '\0' || v < range.lo || v > range.hi)
        return false;
    *out = (int)v;
    return true;
}
