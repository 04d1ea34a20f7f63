// quorrel-tool: commands for people who build and check the player's packages
// and artwork.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/arguments.h"

#include "tools/archive_commands.h"
#include "tools/image_commands.h"
#include "tools/pack.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);  // argv[0] is the command's name
};

const Command commands[] = {
    {"list", "list ARCHIVE", runArchiveList},
    {"extract", "extract ARCHIVE [NAME] [-o FILE|FOLDER] [--force]", runArchiveExtract},
    {"test", "test ARCHIVE", runArchiveTest},
    {"pack", "pack ARCHIVE FILE... [--base DIR] [--method store|fast|normal|best] [--solid] [--password-file FILE] [--audio auto|on|off] [--mtime TIME]", RunPack},
    {"decode", "decode PICTURE OUT.png", runDecode},
    {"text", "text FONT TEXT OUT.png", runText},
    {nullptr, nullptr, nullptr},
};

int usage() {
    std::fprintf(stderr, "usage: quorrel-tool COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const Command& c : commands)
        if (c.name) std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** narrow) {
    std::vector<std::string> arguments = commandArguments(argc, narrow);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    char** argv = pointers.data();
    if (argc < 2) return usage();
    for (const Command& c : commands)
        if (c.name && std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "quorrel-tool: unknown command '%s'\n", argv[1]);
    return usage();
}
