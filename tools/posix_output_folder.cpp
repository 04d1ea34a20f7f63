// The output folder on POSIX systems: every step of an entry's path is taken
// from the folder opened before it (openat), never following a link, and the
// file is written whole inside the last of them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/command_line.h"
#include "tools/output_folder.h"
#include "tools/output_folder_shared.h"
#include "tools/posix_whole_file.h"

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

std::string identityOf(const struct stat& st) {
    return std::to_string(uint64_t(st.st_dev)) + ":" + std::to_string(uint64_t(st.st_ino));
}

// Writes the file `leaf` in the folder `at`, whole: new, or with --force in
// place of the file there.
bool writeFile(OutputFolder& folder, int at, const std::string& leaf, const std::string& entry,
               const std::string& relative, const uint8_t* data, uint32_t size) {
    struct stat st;
    const bool exists = ::fstatat(at, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(st.st_mode)) return refuseEntry(folder, entry, linkInTheWay(folder.path, relative));
    const std::string replaced = exists ? identityOf(st) : "";
    if (exists && !mayReplace(folder, entry, relative, replaced)) return false;
    if (exists && !folder.force) return refuseEntry(folder, entry, fileExists(folder.path, relative));
    struct stat written;
    const WholeFileResult result = writeWholeFileAt(at, leaf, data, size, folder.force, &written);
    if (result.outcome == WholeFile::Exists)
        return refuseEntry(folder, entry, isLink(at, leaf.c_str()) ? linkInTheWay(folder.path, relative)
                                                            : fileExists(folder.path, relative));
    if (result.outcome != WholeFile::Written)
        return refuseEntry(folder, entry, cannotWrite(folder.path, relative, result.reason));
    rememberWritten(folder, entry, identityOf(written), replaced);
    return true;
}

}  // namespace

bool openFolderHandle(OutputFolder& folder, std::string& problem) {
    folder.fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder.fd >= 0 || failWith(problem, std::strerror(errno));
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
