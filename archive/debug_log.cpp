#include "archive/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// Opens the log for writing, creating it (owner-only) when it is missing: the
// first opening truncates it, later ones append. Only a regular file owned by
// this user with no other name is written, never through a symbolic link and
// without blocking on a special file, so that nothing planted in the shared
// folder gets truncated or appended to. -1 on failure.
int openLogFile(const char* path, bool truncate) {
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (!truncate) flags |= O_APPEND;
    const int fd = ::open(path, flags, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    if (truncate && (::ftruncate(fd, 0) != 0 || ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

// The file name without its folders.
const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

DebugLog& debugLog() {
    static DebugLog log;
    return log;
}

std::string DebugLogPath() {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || folder[0] == '\0') folder = "/tmp";
    std::string path = folder;
    if (path.back() != '/') path += '/';
    return path + "debug_pelorn.txt";
}

void OpenDebugLog(const char* path) {
    DebugLog& log = debugLog();
    log.startTime = platform::tickCount();
    std::snprintf(log.path, sizeof log.path, "%s", path);
    if (std::strlen(path) >= sizeof log.path) return;  // a cut path would name another file

    const int fd = openLogFile(path, true);
    if (fd < 0) return;
    log.active = true;
    char banner[256];
    const int n = std::snprintf(banner, sizeof banner,
                                "Debug log of Pexlar's Tessivar\n"
                                "~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                                "(executable compiled on %s at %s)\n\n",
                                __DATE__, __TIME__);
    if (n > 0) writeAll(fd, banner, std::strlen(banner));
    ::close(fd);
}

void WriteDebugLog(const char* message, const char* sourceFile, unsigned line) {
    DebugLog& log = debugLog();
    if (!log.active) return;
    const int fd = openLogFile(log.path, false);
    if (fd < 0) return;
    char head[512];
    const uint32_t elapsed = platform::tickCount() - log.startTime;
    const int n = std::snprintf(head, sizeof head, " %8u ms (line %u in %s):\n              - ",
                                elapsed, line, baseName(sourceFile));
    if (n > 0) writeAll(fd, head, std::strlen(head));
    writeAll(fd, message, std::strlen(message));
    writeAll(fd, "\n", 1);
    ::close(fd);
}
