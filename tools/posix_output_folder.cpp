// The output folder on POSIX systems: every step of an entry's path is taken
// from the folder opened before it (openat), never following a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/output_folder.h"
#include "tools/output_folder_shared.h"

namespace {

bool isLink(int at, const char* name) {
    struct stat st;
    return ::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Opens the folder `part` inside the folder `at`, making it where missing;
// -1, with the reason on standard error, for a link or anything but a folder.
int openFolderPart(const OutputFolder& folder, int at, const std::string& part, const std::string& entry,
                   const std::string& walked) {
    if (::mkdirat(at, part.c_str(), 0777) != 0 && errno != EEXIST) {
        refuseEntry(folder, entry, cannotMakeFolder(folder.path, walked, std::strerror(errno)));
        return -1;
    }
    const int fd = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    const int error = errno;
    if (isLink(at, part.c_str())) refuseEntry(folder, entry, linkInTheWay(folder.path, walked));
    else refuseEntry(folder, entry, cannotMakeFolder(folder.path, walked, std::strerror(error)));
    return -1;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

std::string identityOf(const struct stat& st) {
    return std::to_string(uint64_t(st.st_dev)) + ":" + std::to_string(uint64_t(st.st_ino));
}

// Writes the data to the file just created as `name` in `at` and closes it;
// its identity goes to `identity`. The file is removed again when the data
// could not be written.
bool fillNewFile(int at, const char* name, int fd, const uint8_t* data, uint32_t size, std::string* identity) {
    struct stat st;
    const bool written = writeAll(fd, data, size) && ::fstat(fd, &st) == 0;
    if (::close(fd) == 0 && written) {
        *identity = identityOf(st);
        return true;
    }
    const int error = errno;
    ::unlinkat(at, name, 0);
    errno = error;
    return false;
}

// Creates a file for the data under a temporary name in `at`; -1 when that fails.
int createTemporary(int at, std::string* name) {
    for (int attempt = 0; attempt < 100; attempt++) {
        *name = temporaryName(attempt);
        const int fd = ::openat(at, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes the file `leaf` in the folder `at`: created new, or with --force
// written under a temporary name beside it and renamed over it.
bool writeFile(OutputFolder& folder, int at, const std::string& leaf, const std::string& entry,
               const std::string& relative, const uint8_t* data, uint32_t size) {
    struct stat st;
    const bool exists = ::fstatat(at, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(st.st_mode)) return refuseEntry(folder, entry, linkInTheWay(folder.path, relative));
    const std::string replaced = exists ? identityOf(st) : "";
    if (exists && !mayReplace(folder, entry, relative, replaced)) return false;
    std::string identity;
    if (!folder.force) {
        const int fd = ::openat(at, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            return refuseEntry(folder, entry, isLink(at, leaf.c_str()) ? linkInTheWay(folder.path, relative)
                                                                : fileExists(folder.path, relative));
        if (fd < 0 || !fillNewFile(at, leaf.c_str(), fd, data, size, &identity))
            return refuseEntry(folder, entry, cannotWrite(folder.path, relative, std::strerror(errno)));
    } else {
        std::string temporary;
        const int fd = createTemporary(at, &temporary);
        if (fd < 0 || !fillNewFile(at, temporary.c_str(), fd, data, size, &identity))
            return refuseEntry(folder, entry, cannotWrite(folder.path, relative, std::strerror(errno)));
        if (::renameat(at, temporary.c_str(), at, leaf.c_str()) != 0) {
            const int error = errno;
            ::unlinkat(at, temporary.c_str(), 0);
            return refuseEntry(folder, entry, cannotWrite(folder.path, relative, std::strerror(error)));
        }
    }
    rememberWritten(folder, entry, identity, replaced);
    return true;
}

}  // namespace

std::string openFolderHandle(OutputFolder& folder) {
    folder.fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder.fd >= 0 ? "" : std::strerror(errno);
}

void closeOutputFolder(OutputFolder& folder) {
    if (folder.fd >= 0) ::close(folder.fd);
    folder.fd = -1;
}

bool writeEntry(OutputFolder& folder, const std::string& entry, const std::string& relative, bool isFolder,
                const uint8_t* data, uint32_t size) {
    const std::vector<std::string> parts = pathParts(relative);
    const size_t folders = isFolder ? parts.size() : parts.size() - 1;
    int at = folder.fd;
    std::string walked;
    for (size_t k = 0; k < folders && at >= 0; k++) {
        walked += (k > 0 ? "/" : "") + parts[k];
        const int next = openFolderPart(folder, at, parts[k], entry, walked);
        if (at != folder.fd) ::close(at);
        at = next;
    }
    if (at < 0) return false;
    const bool ok = isFolder || writeFile(folder, at, parts.back(), entry, relative, data, size);
    if (at != folder.fd) ::close(at);
    return ok;
}
