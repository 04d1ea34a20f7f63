/*
 * Copies the arguments into strings unchanged, argv[0] included.
 */
#include "tools/arguments.h"

std::vector<std::string> commandArguments(int argc, char** argv) { return {argv, argv + argc}; }
