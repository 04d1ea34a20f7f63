#include "archive/debug_log.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/log_file.h"
#include "platform/platform.h"

namespace {

// The file name without its folders.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    if (backslash && (!slash || backslash > slash)) slash = backslash;
    return slash ? slash + 1 : path;
}

}  // namespace

DebugLog& debugLog() {
    static DebugLog log;
    return log;
}

std::string DebugLogPath() { return platform::temporaryFolder() + "debug_pelorn.txt"; }

void OpenDebugLog(const char* path) {
    DebugLog& log = debugLog();
    log.startTime = platform::tickCount();
    std::snprintf(log.path, sizeof log.path, "%s", path);
    if (std::strlen(path) >= sizeof log.path) return;  // a cut path would name another file

    const platform::LogFile file = platform::openLogFile(path, true);
    if (file == platform::noLogFile) return;
    log.active = true;
    char banner[256];
    const int n = std::snprintf(banner, sizeof banner,
                                "Debug log of Pexlar's Tessivar\n"
                                "~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                                "(executable compiled on %s at %s)\n\n",
                                __DATE__, __TIME__);
    if (n > 0) platform::writeLogFile(file, banner, std::strlen(banner));
    platform::closeLogFile(file);
}

void WriteDebugLog(const char* message, const char* sourceFile, unsigned line) {
    DebugLog& log = debugLog();
    if (!log.active) return;
    const platform::LogFile file = platform::openLogFile(log.path, false);
    if (file == platform::noLogFile) return;
    char head[512];
    const uint32_t elapsed = platform::tickCount() - log.startTime;
    const int n = std::snprintf(head, sizeof head, " %8u ms (line %u in %s):\n              - ",
                                elapsed, line, baseName(sourceFile));
    // The entry goes to the file in one write: a start-up logs some ninety.
    std::string entry = n > 0 ? head : "";
    entry += message;
    entry += '\n';
    platform::writeLogFile(file, entry.data(), entry.size());
    platform::closeLogFile(file);
}
