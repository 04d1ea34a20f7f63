// Names from an archive as the tool prints them: whatever the archive holds,
// what reaches the terminal is plain text on one line.
#pragma once

#include <string>

// `name` with every control character escaped: tab, line feed and carriage
// return as \t, \n and \r, the other C0 controls, DEL, the C1 controls
// (U+0080 to U+009F) and bytes that are not UTF-8 as \xHH, one per byte.
// Backslashes stay as they are: they separate the folders of stored names.
std::string printableName(const std::string& name);
