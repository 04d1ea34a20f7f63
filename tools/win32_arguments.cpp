/*
 * Rebuilds the arguments as UTF-8 from the process's wide command line, or takes argv as given
 * when that line cannot be split.
 */
#include <windows.h>
#include <shellapi.h>

#include "base/file_names.h"
#include "tools/arguments.h"

std::vector<std::string> commandArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; i++) arguments.push_back(utf8FromPath(wide[i]));
    // One block holds the array and its strings, so one call frees both.
    LocalFree(wide);
    return arguments;
}
