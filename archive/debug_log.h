// The archive reader's diagnostic log: a banner per run of the process, then
// one timestamped entry per message. Every failure of the log is silent.
//
// The reader does no file or clock work of its own: its caller connects the
// log to a sink (the player connects the platform's careful log files and
// clock, platform/log_file.h). Without a sink the log stays off, as in the
// command-line tool and the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the log writes through. `open` makes (with `create`: empties) or opens
// for appending the file at `path` and answers a handle, or -1 when it cannot;
// `write` writes text whole; `tickCount` counts milliseconds.
struct DebugLogSink {
    intptr_t (*open)(const char* path, bool create) = nullptr;
    void (*write)(intptr_t file, const char* text, size_t length) = nullptr;
    void (*close)(intptr_t file) = nullptr;
    uint32_t (*tickCount)() = nullptr;
    std::string folder;  // where the log file lies, ending in a path separator
};

struct DebugLog {
    DebugLogSink sink;       // no `open`: the log is off
    bool firstUse = true;    // cleared by the first extraction, which opens the log
    bool active = false;     // the file was created and its banner written
    uint32_t startTime = 0;  // tick count when the log was opened
    char path[256] = {};
};

// The process's one log, behind the reader's one-call interface.
DebugLog& debugLog();

// Connects the log to `sink`; the first extraction afterwards opens it.
void ConnectDebugLog(const DebugLogSink& sink);

// The log file: "debug_pelorn.txt" in the sink's folder.
std::string DebugLogPath();

// Creates (truncates) the file at `path` and writes the banner. The sink's
// files are expected to be opened with care (the player's: without following
// a link, only as a regular file of this user with no second name, readable
// and writable by its owner alone). Entries create it again when it was
// deleted meanwhile.
void OpenDebugLog(const char* path);

// Appends one entry; `message` is final text.
void WriteDebugLog(const char* message, const char* sourceFile, unsigned line);

// Logs a message with the source file and line of the statement.
#define ARCHIVE_LOG(message) WriteDebugLog((message), __FILE__, __LINE__)
