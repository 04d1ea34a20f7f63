// quorrel-tool extract ARCHIVE [NAME] [-o PATH] [--force]: one entry to a file
// or to standard output, or without a name every entry into a folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/extract.h"
#include "base/file_names.h"
#include "archive/listing.h"
#include "archive/rar_format.h"
#include "tools/archive_commands.h"
#include "tools/archive_input.h"
#include "tools/entry_path.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage = "usage: quorrel-tool extract ARCHIVE [NAME] [-o FILE|FOLDER] [--force]\n";

// Extracts `name`; on failure says why on standard error and returns false.
bool extractNamed(MemoryArchive* archive, const char* name, const std::string& password, uint8_t** data,
                  uint32_t* size) {
    archive->position = 0;
    if (ExtractEntry(data, size, name, archive, password.empty() ? nullptr : password.c_str())) return true;
    const char* why = LastExtractProblem();
    std::fprintf(stderr, "quorrel-tool: %s: %s\n", name, why ? why : "failed");
    return false;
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

// Writes a new file at `path`; an existing file is replaced only when `force`.
bool writeNewFile(const fs::path& path, const uint8_t* data, uint32_t size, bool force) {
#ifdef _WIN32
    // Binary, so that line feeds are not widened; the handle is not inherited.
    const int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (force ? _O_TRUNC : _O_EXCL);
    const int fd = ::_wopen(path.c_str(), flags, _S_IREAD | _S_IWRITE);
#else
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (force ? O_TRUNC : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0644);
#endif
    const std::string shown = utf8FromPath(path);
    if (fd < 0) {
        if (errno == EEXIST)
            std::fprintf(stderr, "quorrel-tool: '%s' exists; --force overwrites it\n", shown.c_str());
        else
            std::fprintf(stderr, "quorrel-tool: cannot create '%s': %s\n", shown.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, data, size);
    if (::close(fd) != 0 || !written) {
        std::fprintf(stderr, "quorrel-tool: cannot write '%s'\n", shown.c_str());
        return false;
    }
    return true;
}

int extractOne(MemoryArchive* archive, const char* name, const char* outputPath, const std::string& password) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!extractNamed(archive, name, password, &data, &size)) return 1;
    FILE* out = outputPath ? openFile(outputPath, "wb") : stdout;
    bool written = out != nullptr && std::fwrite(data, 1, size, out) == size;
    if (out != nullptr && (outputPath ? std::fclose(out) : std::fflush(out)) != 0) written = false;
    std::free(data);
    if (!written) {
        std::fprintf(stderr, "quorrel-tool: cannot write '%s'\n", outputPath ? outputPath : "standard output");
        return 1;
    }
    return 0;
}

// Every entry into `folder`, folders made from the stored paths. An entry that
// fails does not stop the others; the status says whether any failed.
int extractAll(MemoryArchive* archive, const fs::path& folder, const std::string& password, bool force) {
    archive->position = 0;
    const ArchiveListing listing = ListArchiveEntries(archive);
    bool allOk = listing.ok;
    if (!listing.ok)
        std::fprintf(stderr, "quorrel-tool: %s\n", listing.problem ? listing.problem : "the archive is unreadable");
    for (const ArchiveEntryInfo& entry : listing.entries) {
        std::string relative;
        if (!entryPathInside(entry.name, &relative)) {
            std::fprintf(stderr, "quorrel-tool: %s: refused: the name leads outside '%s'\n", entry.name.c_str(),
                         utf8FromPath(folder).c_str());
            allOk = false;
            continue;
        }
        const fs::path path = folder / pathFromUtf8(relative);
        std::error_code error;
        const bool isFolder = (entry.flags & rar::FileDictionaryMask) == rar::FileDirectory;
        fs::create_directories(isFolder ? path : path.parent_path(), error);
        if (error) {
            std::fprintf(stderr, "quorrel-tool: %s: cannot make its folder: %s\n", entry.name.c_str(),
                         error.message().c_str());
            allOk = false;
            continue;
        }
        if (isFolder) continue;
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!extractNamed(archive, entry.name.c_str(), password, &data, &size)) {
            allOk = false;
            continue;
        }
        const bool written = writeNewFile(path, data, size, force);
        std::free(data);
        if (!written) {
            allOk = false;
            continue;
        }
        std::printf("%s\n", relative.c_str());
    }
    return allOk ? 0 : 1;
}

}  // namespace

int runArchiveExtract(int argc, char** argv) {
    std::string password;
    std::vector<const char*> args;
    const char* outputPath = nullptr;
    bool force = false;
    if (!takePassword(argc, argv, &password, &args)) return 2;
    std::vector<const char*> positional;
    for (size_t i = 0; i < args.size(); i++) {
        if (std::strcmp(args[i], "-o") == 0 && i + 1 < args.size()) outputPath = args[++i];
        else if (std::strcmp(args[i], "--force") == 0) force = true;
        else positional.push_back(args[i]);
    }
    if (positional.empty() || positional.size() > 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    ArchiveFile file;
    if (!mapArchiveFile(positional[0], &file)) return 1;
    MemoryArchive archive{file.data, file.size, 0};
    if (positional.size() == 2) return extractOne(&archive, positional[1], outputPath, password);
    return extractAll(&archive, outputPath ? pathFromUtf8(outputPath) : fs::path("."), password, force);
}
