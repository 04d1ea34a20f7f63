// The files of the archive reader's diagnostic log, opened with care: the
// log lives in a folder other users may write to, so only a regular file of
// this user with no other name is ever written, never through a link.
// One implementation per system (log_file_posix.cpp, log_file_win32.cpp);
// unlike the window layer this one is real in the unit tests too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using LogFile = intptr_t;
constexpr LogFile noLogFile = -1;

// The user's folder for temporary files, ending in a path separator: TMPDIR
// (or /tmp) on Linux, GetTempPath's answer on Windows.
std::string temporaryFolder();

// Opens the log at `path` for writing, making it (readable and writable by this
// user alone) when it is missing: with `create` the file is emptied, without
// it is opened for appending. noLogFile on failure.
LogFile openLogFile(const char* path, bool create);

// Writes `text` whole; line feeds become the system's line ends.
void writeLogFile(LogFile file, const char* text, size_t length);

void closeLogFile(LogFile file);

}  // namespace platform
