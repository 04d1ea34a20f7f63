// The diagnostic log's files on Linux and other POSIX systems.
#include "platform/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || folder[0] == '\0') folder = "/tmp";
    std::string path = folder;
    if (path.back() != '/') path += '/';
    return path;
}

// Only a regular file owned by this user with no other name is written,
// never through a symbolic link and without blocking on a special file.
LogFile openLogFile(const char* path, bool create) {
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (!create) flags |= O_APPEND;
    const int fd = ::open(path, flags, 0600);
    if (fd < 0) return noLogFile;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return noLogFile;
    }
    if (create && (::ftruncate(fd, 0) != 0 || ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return noLogFile;
    }
    return fd;
}

void writeLogFile(LogFile file, const char* text, size_t length) {
    if (file == noLogFile) return;
    while (length > 0) {
        const ssize_t n = ::write(static_cast<int>(file), text, length);
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

void closeLogFile(LogFile file) {
    if (file != noLogFile) ::close(static_cast<int>(file));
}

}  // namespace platform
