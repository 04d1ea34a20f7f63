// writeWholeFile for a file inside a folder already open, as the output
// folder's walk holds each folder of an entry's path (POSIX).
#pragma once

#include <sys/stat.h>

#include "tools/whole_file.h"

// Writes the file `leaf` of the folder open as `at` whole or not at all, as
// writeWholeFile does; the new file's status goes to *written when not null.
WholeFileResult writeWholeFileAt(int at, const std::string& leaf, const uint8_t* data, size_t size, bool replace,
                                 struct stat* written);
