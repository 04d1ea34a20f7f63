// The command line as UTF-8 text, whatever the system hands the program.
#pragma once

#include <string>
#include <vector>

// The program's arguments, argv[0] first. POSIX: argv as given. Windows: the
// wide command line converted, since argv holds the arguments in the ANSI
// code page, where characters it lacks are lost.
std::vector<std::string> commandArguments(int argc, char** argv);
