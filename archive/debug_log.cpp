/*
 * Keeps one process-wide log whose file is reached only through the functions of a connected sink.
 * Connecting resets the state, opening creates the file and marks the log active, and each entry
 * after that opens the file for appending, writes once and closes it. No handle is held between
 * entries, and a failed step just ends the call.
 */
#include "archive/debug_log.h"

#include <cstdio>
#include <cstring>
#include <string>


namespace {

// The file name without its folders.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // The later separator wins, so "a/b\c.cpp" gives "c.cpp".
    if (backslash && (!slash || backslash > slash)) slash = backslash;
    return slash ? slash + 1 : path;
}

}  // namespace

DebugLog& debugLog() {
    static DebugLog log;
    return log;
}

void ConnectDebugLog(const DebugLogSink& sink) {
    DebugLog& log = debugLog();
    log = DebugLog{};
    log.sink = sink;
}

std::string DebugLogPath() { return debugLog().sink.folder + "debug_pelorn.txt"; }

void OpenDebugLog(const char* path) {
    DebugLog& log = debugLog();
    const DebugLogSink& sink = log.sink;
    // Entries test only the active flag, so it must stay false unless all four functions are
    // there.
    if (!sink.open || !sink.write || !sink.close || !sink.tickCount) return;
    log.startTime = sink.tickCount();
    std::snprintf(log.path, sizeof log.path, "%s", path);
    if (std::strlen(path) >= sizeof log.path) return;  // a cut path would name another file

    const intptr_t file = sink.open(path, true);
    if (file == -1) return;
    log.active = true;
    char banner[256];
    const int n = std::snprintf(banner, sizeof banner,
                                "Debug log of Pexlar's Tessivar\n"
                                "~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                                "(executable compiled on %s at %s)\n\n",
                                __DATE__, __TIME__);
    // The length is measured because snprintf returns what it would have written, which may exceed
    // the buffer.
    if (n > 0) sink.write(file, banner, std::strlen(banner));
    sink.close(file);
}

void WriteDebugLog(const char* message, const char* sourceFile, unsigned line) {
    DebugLog& log = debugLog();
    if (!log.active) return;
    const DebugLogSink& sink = log.sink;
    const intptr_t file = sink.open(log.path, false);
    if (file == -1) return;
    char head[512];
    // Unsigned subtraction survives a wrap of the counter: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    const uint32_t elapsed = sink.tickCount() - log.startTime;
    const int n = std::snprintf(head, sizeof head, " %8u ms (line %u in %s):\n              - ",
                                elapsed, line, baseName(sourceFile));
    // The entry goes to the file in one write: a start-up logs some ninety.
    std::string entry = n > 0 ? head : "";
    entry += message;
    entry += '\n';
    sink.write(file, entry.data(), entry.size());
    sink.close(file);
}
