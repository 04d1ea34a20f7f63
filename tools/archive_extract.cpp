// quorrel-tool extract ARCHIVE [NAME] [-o PATH] [--force]: one entry to a file
// or to standard output, or without a name every entry into a folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/extract.h"
#include "archive/listing.h"
#include "archive/rar_format.h"
#include "tools/archive_commands.h"
#include "tools/archive_input.h"
#include "tools/entry_path.h"
#include "tools/output_folder.h"
#include "tools/printable_name.h"

namespace {

constexpr const char* Usage = "usage: quorrel-tool extract ARCHIVE [NAME] [-o FILE|FOLDER] [--force]\n";

// Says on standard error why the entry `name` could not be extracted; false.
bool extractionFailed(const std::string& name) {
    const char* why = LastExtractProblem();
    std::fprintf(stderr, "quorrel-tool: %s: %s\n", printableName(name).c_str(), why ? why : "failed");
    return false;
}

// Extracts `name`; on failure says why on standard error and returns false.
bool extractNamed(MemoryArchive* archive, const char* name, const std::string& password, uint8_t** data,
                  uint32_t* size) {
    archive->position = 0;
    return ExtractEntry(data, size, name, archive, password.empty() ? nullptr : password.c_str()) ||
           extractionFailed(name);
}

int extractOne(MemoryArchive* archive, const char* name, const char* outputPath, const std::string& password) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!extractNamed(archive, name, password, &data, &size)) return 1;
    FILE* out = outputPath ? std::fopen(outputPath, "wb") : stdout;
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
int extractAll(MemoryArchive* archive, const std::string& folderPath, const std::string& password, bool force) {
    archive->position = 0;
    const ArchiveListing listing = ListArchiveEntries(archive);
    bool allOk = listing.ok;
    if (!listing.ok)
        std::fprintf(stderr, "quorrel-tool: %s\n", listing.problem ? listing.problem : "the archive is unreadable");
    OutputFolder folder;
    if (!openOutputFolder(folder, folderPath, force)) return 1;
    // Each entry by its place in the archive, not by its name: a name can
    // match an earlier entry's.
    for (uint32_t index = 0; index < listing.entries.size(); index++) {
        const ArchiveEntryInfo& entry = listing.entries[index];
        std::string relative;
        if (!entryPathInside(entry.name, &relative)) {
            std::fprintf(stderr, "quorrel-tool: %s: refused: the name leads outside '%s'\n",
                         printableName(entry.name).c_str(), printableName(folderPath).c_str());
            allOk = false;
            continue;
        }
        const bool isFolder = (entry.flags & rar::FileDictionaryMask) == rar::FileDirectory;
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!isFolder && !ExtractEntryAt(&data, &size, index, archive, password.empty() ? nullptr : password.c_str())) {
            extractionFailed(entry.name);
            allOk = false;
            continue;
        }
        const bool written = writeEntry(folder, entry.name, relative, isFolder, data, size);
        std::free(data);
        if (!written) {
            allOk = false;
            continue;
        }
        if (!isFolder) std::printf("%s\n", printableName(relative).c_str());
    }
    closeOutputFolder(folder);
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
    return extractAll(&archive, outputPath ? outputPath : ".", password, force);
}
