// quorrel-tool: commands for people who build and check the player's packages
// and artwork.
#include <string>
#include <vector>

#include "tools/arguments.h"
#include "tools/command_line.h"

int main(int argc, char** narrow) {
    std::vector<std::string> arguments = commandArguments(argc, narrow);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return runTool(static_cast<int>(arguments.size()), argv.data());
}
