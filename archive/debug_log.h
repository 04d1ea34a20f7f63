// The archive reader's diagnostic log: a banner per run of the process, then
// one timestamped entry per message. Every failure of the log is silent.
#pragma once

#include <cstdint>
#include <string>

struct DebugLog {
    bool firstUse = true;    // cleared by the first extraction, which opens the log
    bool active = false;     // the file was created and its banner written
    uint32_t startTime = 0;  // tick count when the log was opened
    char path[256] = {};
};

// The process's one log.
DebugLog& debugLog();

// The log file: "debug_pelorn.txt" in the user's temporary folder (TMPDIR or
// /tmp on Linux, GetTempPath's folder on Windows).
std::string DebugLogPath();

// Creates (truncates) the file at `path` and writes the banner. The file is
// opened without following a link, only as a regular file of this user with
// no second name (hard link), and created readable and writable by its owner
// alone (platform/log_file.h). Entries create it again when it was deleted
// meanwhile.
void OpenDebugLog(const char* path);

// Appends one entry; `message` is final text.
void WriteDebugLog(const char* message, const char* sourceFile, unsigned line);

// Logs a message with the source file and line of the statement.
#define ARCHIVE_LOG(message) WriteDebugLog((message), __FILE__, __LINE__)
