// quorrel-tool's command line: the commands, their help, and what a wrong
// command line prints.
#pragma once

#include <string>

// Runs the command line (argv[0] is the program): a command, `help
// [COMMAND]`, `--help` or `-h` (also after a command, for its own help), or
// `--version`. Returns the exit status: 0 for help and version, 2 for a wrong
// command line, otherwise the command's own (1 when it fails).
int runTool(int argc, char** argv);

// Says on standard error what is wrong with a command's command line, then
// the command's usage in short; returns 2, the exit status for it.
int commandLineError(const char* command, const std::string& what);

// How the tool's steps fail: keeps `reason` in `problem` and returns false.
bool failWith(std::string& problem, std::string reason);
