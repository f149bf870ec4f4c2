// What a message shows of outside text: every control character and every
// byte that is no UTF-8 escaped, the rest as it was.
#include "base/console.h"

#include <gtest/gtest.h>

#include <string>

TEST(Printable, EscapesWhatATerminalWouldActOnAndKeepsTheRest)
{
    struct shown {
        std::string text;
        std::string printed;
    };
    const shown cases[] = {
        {"scale = 3", "scale = 3"},
        {"C:\\Users\\Zoë\\glowmites.conf", "C:\\Users\\Zoë\\glowmites.conf"},  // backslashes and UTF-8 stand
        {"\x1b]0;PWNED\x07", "\\x1b]0;PWNED\\x07"},                              // a terminal's title change
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},  // C1 CSI written in UTF-8
        {"\x9b" "2J", "\\x9b2J"},           // C1 CSI as a raw byte
        {"\xef\xbb\xbfscale", "\xef\xbb\xbfscale"},  // a byte-order mark is a character
        {"\xc0\xaf", "\\xc0\\xaf"},                 // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},         // a surrogate
        {"cut \xe2\x82", "cut \\xe2\\x82"},           // a character cut short
        {"\xf0\x9f\x95\xaf candle", "\xf0\x9f\x95\xaf candle"},
        {"\xa0", "\\xa0"},
    };
    for (const shown &c : cases)
        EXPECT_EQ(printable(c.text), c.printed) << c.printed;
}
