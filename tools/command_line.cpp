/*
 * Turns the program's command line into one call of a command's function. One table holds each
 * command's name, help texts and function, and dispatch, the usage list and the help pages all
 * read it, so they can't disagree. runTool handles --help, --version and help first, then looks
 * the first argument up in the table and passes the rest on. Commands that find their own
 * arguments wrong come back through commandLineError, which finds their synopsis by name. Wrong
 * command lines end in status 2, while help that was asked for ends in 0.
 */
#include "tools/command_line.h"

#include <cstdio>
#include <cstring>

#include "tools/archive_commands.h"
#include "tools/image_commands.h"
#include "tools/pack.h"
#include "tools/standard_output.h"

namespace {

// The texts are printed as they stand, as arguments of a format and not as the format, so a
// percent sign in them needs no doubling. The details must end with a newline, since nothing is
// printed after them.
struct Command {
    const char* name;
    const char* synopsis;  // the arguments after the command's name
    const char* summary;   // one line, for the list of commands
    const char* details;   // the command's help after its usage line
    int (*run)(int argc, char** argv);  // argv[0] is the command's name
};

// The order here is the order in the usage list. A new command needs just a row, but one named
// help or --version could not be reached, because runTool tests for those before it searches the
// table.
const Command commands[] = {
    {"pack", "ARCHIVE FILE... [OPTIONS]", "write an archive of files",
     "Writes ARCHIVE holding the FILEs, each read from DIR/FILE and stored under\n"
     "the name FILE; a folder adds every file below it, but ARCHIVE itself. The\n"
     "archive is written whole beside its place and then renamed into it, so a\n"
     "failure leaves an older one as it was.\n"
     "  --base DIR            the folder the FILEs are read from (default: .)\n"
     "  --method METHOD       store (the default), fast, normal or best\n"
     "  --solid               compress the entries as one stream\n"
     "  --audio auto|on|off   the compression for sound data (default: off)\n"
     "  --mtime TIME          every entry's time, YYYY-MM-DD[ HH:MM[:SS]] or seconds\n"
     "                        since 1970, so that a rebuild gives the same bytes\n"
     "  --password-file FILE  encipher with the password on the file's first line\n"
     "  -q, --quiet           print nothing but errors\n"
     "Without a password file the password is QUORREL_PASSWORD from the\n"
     "environment, when set; it never comes from the command line.\n",
     RunPack},
    {"list", "ARCHIVE [OPTIONS]", "list the entries of an archive",
     "Lists the entries, one a line: the name, the size, the packed size, the\n"
     "method, the version needed and the flags (encrypted, solid, header-broken),\n"
     "separated by tabs. Control characters in names are shown escaped (\\t, \\n,\n"
     "\\xHH).\n"
     "  --password-file FILE  the password, on the file's first line\n",
     runArchiveList},
    {"extract", "ARCHIVE [NAME...] [OPTIONS]", "extract entries to files",
     "Without a NAME, writes every entry into FOLDER (default: .) under the path it\n"
     "is stored with; with one NAME, that entry to FILE or to standard output; with\n"
     "several, those entries into FOLDER. Names match ignoring letter case, with /\n"
     "and \\ alike. Names that lead outside the folder are refused, and so are\n"
     "links inside it: extraction never follows them. On Windows, names it cannot\n"
     "hold as stored are refused too: devices (CON, NUL, COM1, aux.txt...), a dot\n"
     "or a space at the end, ':', control characters and < > \" | ? *. Each file\n"
     "is written whole beside its place and then renamed into it, so a failure\n"
     "leaves what was there.\n"
     "  -o FILE|FOLDER        where the entries go\n"
     "  --force               replace existing files; of two entries stored under\n"
     "                        the same path, the later one wins\n"
     "  --password-file FILE  the password, on the file's first line\n"
     "  -q, --quiet           print nothing but errors\n",
     runArchiveExtract},
    {"test", "ARCHIVE [OPTIONS]", "check every entry of an archive",
     "Extracts every entry in memory and checks it, a line for each.\n"
     "  --password-file FILE  the password, on the file's first line\n"
     "  -q, --quiet           print only the entries that fail\n",
     runArchiveTest},
    {"decode", "PICTURE OUT.png", "a picture as the player decodes it",
     "Writes the PNG, JPEG or TGA picture as the player sees it once decoded, as a\n"
     "PNG file.\n",
     runDecode},
    {"text", "FONT TEXT OUT.png", "a line of text as the banner draws it",
     "Draws TEXT with the 8x8 font FONT as the player's banner does, white on\n"
     "black, as a PNG file.\n",
     runText},
};

// The match is exact, letter case included. The pointer leads into the constant table, so it stays
// valid for the whole run; null means no such command.
const Command* findCommand(const char* name) {
    for (const Command& c : commands)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// The stream is a parameter because help is written to standard output when asked for, while
// errors use the short form on standard error.
void printUsage(FILE* out) {
    std::fprintf(out,
                 "usage: quorrel-tool COMMAND [ARGUMENTS]\n"
                 "       quorrel-tool help [COMMAND]\n"
                 "       quorrel-tool --version\n\n"
                 "Makes and checks the data packages and artwork of quorrel.\n\ncommands:\n");
    for (const Command& c : commands) {
        const std::string usage = std::string(c.name) + " " + c.synopsis;
        // The longest usage, extract's, takes 35 characters and so just fits the column of 36. A
        // longer one would not be cut but would push its own summary to the right.
        std::fprintf(out, "  %-36s %s\n", usage.c_str(), c.summary);
    }
    std::fprintf(out, "\n'quorrel-tool help COMMAND' tells a command's options.\n");
}

void printCommandHelp(FILE* out, const Command& c) {
    std::fprintf(out, "usage: quorrel-tool %s %s\n%s", c.name, c.synopsis, c.details);
}

// Returns 2 so that runTool can end with it in one statement. It lists the command names alone,
// which keeps the error itself in sight.
int shortUsage(const std::string& what) {
    std::fprintf(stderr, "quorrel-tool: %s\nusage: quorrel-tool COMMAND [ARGUMENTS]; commands:", what.c_str());
    for (const Command& c : commands) std::fprintf(stderr, " %s", c.name);
    std::fprintf(stderr, "\nTry 'quorrel-tool --help' for more.\n");
    return 2;
}

bool asksForHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

}  // namespace

// The name given must be the one in the table. With another the message still appears, but without
// its usage line.
int commandLineError(const char* command, const std::string& what) {
    const Command* c = findCommand(command);
    std::fprintf(stderr, "quorrel-tool %s: %s\n", command, what.c_str());
    if (c) std::fprintf(stderr, "usage: quorrel-tool %s %s\n", c->name, c->synopsis);
    std::fprintf(stderr, "Try 'quorrel-tool help %s' for more.\n", command);
    return 2;
}

// The reason is taken by value, so a caller may build it from the old text of problem or pass
// problem itself. The false result lets a step both record its failure and leave with a single
// return.
bool failWith(std::string& problem, std::string reason) {
    problem = std::move(reason);
    return false;
}

int runTool(int argc, char** argv) {
    if (argc < 2) return shortUsage("a command is needed");
    const char* first = argv[1];
    // Help and the version go to standard output, whose failure fails them.
    StandardOutput out;
    if (asksForHelp(first)) {
        printUsage(stdout);
        return endOutput(out, 0);
    }
    if (std::strcmp(first, "--version") == 0) {
        printOutput(out, "quorrel-tool (Quorrel #1) %s\n", QUORREL_VERSION);
        return endOutput(out, 0);
    }
    // Since argc is at least 2 here and exactly 2 returns within, argv[2] exists when it is looked
    // up below.
    if (std::strcmp(first, "help") == 0) {
        if (argc == 2) {
            printUsage(stdout);
            return endOutput(out, 0);
        }
        const Command* c = findCommand(argv[2]);
        // An unknown name and a surplus argument get the same answer: "help list test" is refused
        // although both are commands.
        if (argc > 3 || c == nullptr) return shortUsage("help takes one command's name");
        printCommandHelp(stdout, *c);
        return endOutput(out, 0);
    }
    const Command* c = findCommand(first);
    if (c == nullptr) return shortUsage(std::string("unknown command '") + first + "'");
    // A command's own help, wherever it is asked for before "--".
    for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; i++) {
        // This comes before the command parses anything, so it also wins over option values: "pack
        // --base -h" prints help and does not take -h as the folder. After "--" the word is data:
        // "pack a.rar -- -h" packs a file named -h.
        if (asksForHelp(argv[i])) {
            printCommandHelp(stdout, *c);
            return endOutput(out, 0);
        }
    }
    // Shifts the arguments by one: "quorrel-tool list a.rar" has argc 3 here and 2 in the command,
    // whose argv[0] is then "list". The null that main puts at the end stays at argv[argc].
    return c->run(argc - 1, argv + 1);
}
