/*
 * Runs a table of raw names through printableName and compares each result with the text expected
 * on the terminal. The rows pair text that must pass unchanged, such as backslashes and valid
 * sequences of two to four bytes, with bytes that must come out escaped.
 */
#include "tools/printable_name.h"

#include <gtest/gtest.h>

TEST(PrintableName, ControlCharactersAndBrokenUtf8AreEscaped) {
    // The name is a std::string so that a row can hold a NUL byte; that row gives its length, 8,
    // because a plain literal would end at the NUL.
    struct Case {
        std::string name;
        const char* shown;
    } cases[] = {
        {"docs\\readme.txt", "docs\\readme.txt"},
        {"tab\there", "tab\\there"},
        {"two\nlines\r", "two\\nlines\\r"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"bell\a del\x7f", "bell\\x07 del\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},       // U+009B, a C1 control
        {"latin1 caf\xe9", "latin1 caf\\xe9"},          // not UTF-8
        {"cp437 \x9b", "cp437 \\x9b"},                   // a lone continuation byte
        {"cut \xe2\x82", "cut \\xe2\\x82"},              // a sequence cut off
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(printableName(c.name), c.shown) << c.shown;
}
