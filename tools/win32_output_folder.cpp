// The output folder on Windows: each step of an entry's path is looked at
// before it is taken, and a symbolic link there refused.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/file_names.h"
#include "tools/output_folder.h"
#include "tools/output_folder_shared.h"

namespace fs = std::filesystem;

namespace {

bool isLink(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::is_symlink(status);
}

// Creates `path` as a new file holding the data; false with errno set when
// it exists or cannot be written (a file begun is removed again).
bool writeNewFile(const fs::path& path, const uint8_t* data, uint32_t size) {
    // Binary, so that line feeds are not widened; the handle is not inherited.
    const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0) return false;
    bool written = true;
    while (written && size > 0) {
        const int n = ::_write(fd, data, size);
        written = n > 0;
        if (written) data += n, size -= uint32_t(n);
    }
    if (::_close(fd) == 0 && written) return true;
    const int error = errno;
    std::error_code ignored;
    fs::remove(path, ignored);
    errno = error;
    return false;
}

}  // namespace

std::string openFolderHandle(OutputFolder& folder) {
    std::error_code error;
    if (fs::is_directory(pathFromUtf8(folder.path), error)) return "";
    return error ? error.message() : "not a folder";
}

void closeOutputFolder(OutputFolder&) {}

bool writeEntry(OutputFolder& folder, const std::string& entry, const std::string& relative, bool isFolder,
                const uint8_t* data, uint32_t size) {
    const std::vector<std::string> parts = pathParts(relative);
    const size_t folders = isFolder ? parts.size() : parts.size() - 1;
    fs::path at = pathFromUtf8(folder.path);
    std::string walked;
    for (size_t k = 0; k < folders; k++) {
        walked += (k > 0 ? "/" : "") + parts[k];
        at /= pathFromUtf8(parts[k]);
        if (isLink(at)) return refuseEntry(folder, entry, linkInTheWay(folder.path, walked));
        std::error_code error;
        fs::create_directory(at, error);
        if (!error && !fs::is_directory(at, error)) error = std::make_error_code(std::errc::not_a_directory);
        if (error) return refuseEntry(folder, entry, cannotMakeFolder(folder.path, walked, error.message()));
    }
    if (isFolder) return true;
    const fs::path target = at / pathFromUtf8(parts.back());
    if (isLink(target)) return refuseEntry(folder, entry, linkInTheWay(folder.path, relative));
    // Windows tells file names apart without regard to letter case.
    std::string identity = relative;
    for (char& c : identity)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!mayReplace(folder, entry, relative, identity)) return false;
    if (!folder.force) {
        if (!writeNewFile(target, data, size))
            return refuseEntry(folder, entry, errno == EEXIST ? fileExists(folder.path, relative)
                                                      : cannotWrite(folder.path, relative, std::strerror(errno)));
        rememberWritten(folder, entry, identity, identity);
        return true;
    }
    fs::path temporary;
    bool written = false;
    for (int attempt = 0; !written && attempt < 100; attempt++) {
        temporary = at / temporaryName(attempt);
        written = writeNewFile(temporary, data, size);
        if (!written && errno != EEXIST) break;
    }
    if (!written) return refuseEntry(folder, entry, cannotWrite(folder.path, relative, std::strerror(errno)));
    std::error_code error, ignored;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, ignored);
        return refuseEntry(folder, entry, cannotWrite(folder.path, relative, error.message()));
    }
    rememberWritten(folder, entry, identity, identity);
    return true;
}
