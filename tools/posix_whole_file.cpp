// Files written whole on POSIX systems: the temporary is created with
// O_CREAT|O_EXCL|O_NOFOLLOW in the target's folder, and renamed into place
// with renameat, or without replacing with renameat2's RENAME_NOREPLACE (a
// hard link where the file system lacks it).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/posix_whole_file.h"

namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Creates the temporary in `at`; its descriptor, or -1 with errno set.
int createTemporary(int at, std::string* name) {
    for (int attempt = 0; attempt < TemporaryAttempts; attempt++) {
        *name = temporaryName(attempt);
        const int fd = ::openat(at, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the temporary the target's name; false with errno set (EEXIST when
// a file is there and may not be replaced).
bool placeTemporary(int at, const std::string& temporary, const std::string& leaf, bool replace) {
    if (replace) return ::renameat(at, temporary.c_str(), at, leaf.c_str()) == 0;
#ifdef RENAME_NOREPLACE
    if (::renameat2(at, temporary.c_str(), at, leaf.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (::linkat(at, temporary.c_str(), at, leaf.c_str(), 0) != 0) return false;
    ::unlinkat(at, temporary.c_str(), 0);
    return true;
}

WholeFileResult failure(int error) {
    return {error == EEXIST ? WholeFile::Exists : WholeFile::Failed, std::strerror(error)};
}

}  // namespace

WholeFileResult writeWholeFileAt(int at, const std::string& leaf, const uint8_t* data, size_t size, bool replace,
                                 struct stat* written) {
    std::string temporary;
    const int fd = createTemporary(at, &temporary);
    if (fd < 0 && errno == EEXIST) return {WholeFile::Failed, "no temporary name is free beside it"};
    if (fd < 0) return failure(errno);
    struct stat st;
    bool ok = writeAll(fd, data, size) && ::fstat(fd, &st) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && placeTemporary(at, temporary, leaf, replace)) {
        if (written) *written = st;
        return {WholeFile::Written, ""};
    }
    if (ok) error = errno;
    ::unlinkat(at, temporary.c_str(), 0);
    return failure(error);
}

WholeFileResult writeWholeFile(const std::string& path, const uint8_t* data, size_t size, bool replace) {
    const std::filesystem::path target(path);
    const std::string leaf = target.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") return failure(EISDIR);
    const std::string parent = target.has_parent_path() ? target.parent_path().string() : ".";
    const int at = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) return failure(errno);
    const WholeFileResult result = writeWholeFileAt(at, leaf, data, size, replace, nullptr);
    ::close(at);
    return result;
}
