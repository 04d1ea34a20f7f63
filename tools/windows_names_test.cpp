/*
 * Runs windowsNameProblem over a table of paths, each with the start of the reason expected, or an
 * empty text where the name has to be accepted. One loop checks them all and names the path in its
 * message, so a new rule needs only new rows.
 */
#include "tools/windows_names.h"

#include <gtest/gtest.h>

namespace {

// What each kind of name is refused for, in any part of the path, and the
// names that look close but Windows holds.
TEST(WindowsNames, RefusesWhatWindowsCannotHold) {
    // The quoted name in each reason is the offending part alone: "a/b:c/d" expects 'b:c'. Control
    // characters appear there in their escaped form, so these rows also depend on how
    // printableName writes them. The accepted names sit just beyond a rule: COM10 has a digit too
    // many, LPT has none, and U+2074 is a superscript four, outside the one to three that count.
    struct Case {
        std::string path;
        std::string problem;  // the start of the reason, or empty
    } cases[] = {
        {"NUL", "'NUL' names a device"},
        {"con", "'con' names a device"},
        {"aux.txt", "'aux.txt' names a device"},
        {"Prn.tar.gz", "'Prn.tar.gz' names a device"},
        {"sub/nul.txt", "'nul.txt' names a device"},
        {"nul/inside.txt", "'nul' names a device"},
        {"NUL .txt", "'NUL .txt' names a device"},
        {"COM1", "'COM1' names a device"},
        {"com0.log", "'com0.log' names a device"},
        {"LPT9", "'LPT9' names a device"},
        {"lpt\u00b9", "'lpt\u00b9' names a device"},
        {"COM\u00b2.txt", "'COM\u00b2.txt' names a device"},
        {"COM\u00b3", "'COM\u00b3' names a device"},
        {"conin$", "'conin$' names a device"},
        {"CONOUT$.txt", "'CONOUT$.txt' names a device"},
        {"dot.", "'dot.' ends in a dot"},
        {"folder./a.txt", "'folder.' ends in a dot"},
        {"space ", "'space ' ends in a space"},
        {"stream.txt:ads", "'stream.txt:ads' holds ':'"},
        {"a/b:c/d", "'b:c' holds ':'"},
        {"bell\x07.txt", "'bell\\x07.txt' holds a character"},
        {"tab\there", "'tab\\there' holds a character"},
        {"a<b", "'a<b' holds a character"},
        {"a>b", "'a>b' holds a character"},
        {"say\"so\"", "'say\"so\"' holds a character"},
        {"pipe|d", "'pipe|d' holds a character"},
        {"what?", "'what?' holds a character"},
        {"star*", "'star*' holds a character"},
        // Names that only look like those.
        {"console.txt", ""},
        {"nul_file", ""},
        {"COM10", ""},
        {"LPT", ""},
        {"COM\u2074", ""},
        {"aux-notes/readme.txt", ""},
        {".hidden", ""},
        {"a.b.c", ""},
        {"sub/con-txt", ""},
        {"\u00c4rger.txt", ""},
        {"folder/file name.txt", ""},
    };
    for (const Case& c : cases) {
        const std::string problem = windowsNameProblem(c.path);
        // Accepted names need a comparison of their own: every string starts with the empty one,
        // so the prefix test below would pass even for a refusal.
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "") << c.path;
        } else {
            // rfind from position 0 can match only at the start, so it gives 0 for a reason that
            // begins as expected and npos otherwise. The rest of the wording stays free to change.
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.path << ": " << problem;
        }
    }
}

}  // namespace
