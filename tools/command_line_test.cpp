/*
 * Runs whole command lines through runTool inside the test process and checks the exit status and
 * both output streams. runWith supplies the program's name, captures what is printed and hands
 * back all three results. One test goes through a table of right and wrong command lines; the
 * other checks that the help mentions the commands and options it should.
 */
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one run left behind: its exit status and the full text of each stream.
struct Ran {
    int status;
    std::string out, errors;
};

// Takes the arguments by value because runTool wants writable char pointers, which the strings of
// this copy provide for as long as the call lasts.
Ran runWith(std::vector<std::string> args) {
    // The name goes in before any pointer is taken: inserting later could move the strings and
    // leave the pointers in argv dangling.
    args.insert(args.begin(), "quorrel-tool");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Both captures must begin before the run and be fetched after it. Fetching also ends a
    // capture, and GoogleTest allows just one at a time for each stream, so the next run depends
    // on it.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Ran r;
    r.status = runTool(int(argv.size()), argv.data());
    r.out = testing::internal::GetCapturedStdout();
    r.errors = testing::internal::GetCapturedStderr();
    return r;
}

}  // namespace

// Help and the version go to standard output with status 0; a wrong command
// line says what is wrong and a short usage on standard error, status 2; a
// command that fails, 1.
TEST(CommandLine, HelpVersionAndWrongCommandLines) {
    const std::string overview = "usage: quorrel-tool COMMAND [ARGUMENTS]\n";
    // The two texts are compared differently: out must open standard output, while errors may
    // stand anywhere in standard error. An empty errors means that nothing may be printed there.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;     // the start of standard output
        std::string errors;  // what standard error holds
    } cases[] = {
        {{"--help"}, 0, overview, ""},
        {{"-h"}, 0, overview, ""},
        {{"help"}, 0, overview, ""},
        {{"help", "pack"}, 0, "usage: quorrel-tool pack ARCHIVE FILE... [OPTIONS]\n", ""},
        {{"pack", "--help"}, 0, "usage: quorrel-tool pack ARCHIVE FILE... [OPTIONS]\n", ""},
        {{"extract", "a.rar", "-o", "out", "-h"}, 0, "usage: quorrel-tool extract ARCHIVE [NAME...] [OPTIONS]\n", ""},
        {{"text", "--help"}, 0, "usage: quorrel-tool text FONT TEXT OUT.png\n", ""},
        {{"--version"}, 0, "quorrel-tool (Quorrel #1) " QUORREL_VERSION "\n", ""},
        {{}, 2, "", "quorrel-tool: a command is needed\nusage: quorrel-tool COMMAND [ARGUMENTS]; commands:"},
        {{"frobnicate"}, 2, "", "quorrel-tool: unknown command 'frobnicate'\nusage: quorrel-tool COMMAND"},
        {{"--verbose"}, 2, "", "unknown command '--verbose'"},
        {{"help", "frobnicate"}, 2, "", "usage: quorrel-tool COMMAND"},
        {{"pack", "x.rar", "f", "--bogus"}, 2, "",
         "quorrel-tool pack: unknown option --bogus\nusage: quorrel-tool pack ARCHIVE FILE... [OPTIONS]\n"
         "Try 'quorrel-tool help pack' for more.\n"},
        {{"pack", "x.rar"}, 2, "", "quorrel-tool pack: an archive and at least one file are needed\n"},
        {{"list"}, 2, "", "quorrel-tool list: an archive is needed\nusage: quorrel-tool list ARCHIVE"},
        {{"list", "a.rar", "b.rar"}, 2, "", "quorrel-tool list: too many arguments\n"},
        {{"list", "a.rar", "-q"}, 2, "", "quorrel-tool list: unknown option -q\n"},
        {{"test", "a.rar", "--password-file"}, 2, "", "quorrel-tool test: --password-file needs a file\n"},
        {{"extract", "a.rar", "-o"}, 2, "", "quorrel-tool extract: -o needs a file or folder\n"},
        {{"extract", "a.rar", "--frob"}, 2, "", "quorrel-tool extract: unknown option --frob\n"},
        {{"decode", "x.png"}, 2, "", "quorrel-tool decode: too few arguments\n"},
        {{"test", "no-such-archive.rar"}, 1, "", "quorrel-tool: cannot open 'no-such-archive.rar'\n"},
        {{"test", "a.rar", "--password-file", "no-such-file"}, 1, "",
         "quorrel-tool: cannot read the password file 'no-such-file'\n"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the messages, since all cases share the same checks.
        const std::string what = c.args.empty() ? "(nothing)" : testing::PrintToString(c.args);
        const Ran r = runWith(c.args);
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.errors;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. An empty c.out passes whatever was printed, so silence has to be checked
        // separately below.
        EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << what << "\n" << r.out;
        // An empty text is found in every string, so the search below would prove nothing for
        // these cases; they need an exact comparison.
        if (c.errors.empty()) {
            EXPECT_EQ(r.errors, "") << what;
        } else {
            EXPECT_NE(r.errors.find(c.errors), std::string::npos) << what << "\n" << r.errors;
        }
        // Neither a wrong command line nor a failed command may leave anything on standard output,
        // where a script might take it for a result.
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << what;
        }
    }
}

// The overview names every command, and each command's help its options.
TEST(CommandLine, HelpNamesEveryCommandAndOption) {
    const std::string overview = runWith({"--help"}).out;
    for (const char* command : {"pack", "list", "extract", "test", "decode", "text"}) {
        // The spaces around the name keep a word inside a sentence from counting: "text" in "a
        // line of text as the banner draws it" has only one space before it.
        EXPECT_NE(overview.find(std::string("  ") + command + " "), std::string::npos) << command;
        EXPECT_EQ(runWith({"help", command}).status, 0) << command;
    }
    // Holds the values of --method as well as the options. The decode and text commands are absent
    // because they take no options.
    struct Case {
        const char* command;
        std::vector<std::string> options;
    } cases[] = {
        {"pack", {"--base", "--method", "store", "fast", "normal", "best", "--solid", "--audio", "--mtime",
                  "--password-file", "--quiet"}},
        {"list", {"--password-file"}},
        {"extract", {"-o", "--force", "--password-file", "--quiet"}},
        {"test", {"--password-file", "--quiet"}},
    };
    for (const Case& c : cases) {
        const std::string help = runWith({"help", c.command}).out;
        for (const std::string& option : c.options)
            EXPECT_NE(help.find(option), std::string::npos) << c.command << " " << option;
    }
}
