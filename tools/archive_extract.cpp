// quorrel-tool extract ARCHIVE [NAME...] [-o PATH] [--force] [-q]: one entry
// to a file or to standard output, or every entry (or the named ones) into a
// folder, in one pass over the archive.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/listing.h"
#include "archive/rar_format.h"
#include "base/file_names.h"
#include "tools/archive_commands.h"
#include "tools/archive_input.h"
#include "tools/entry_path.h"
#include "tools/output_folder.h"
#include "tools/printable_name.h"

namespace {

void reportFailure(const std::string& name, const char* problem) {
    std::fprintf(stderr, "quorrel-tool: %s: %s\n", printableName(name).c_str(), problem);
}

// The places of the entries `names` name (the first match of each, as the
// player finds names), in the archive's order; a name that matches none is
// reported and leaves `allFound` false.
std::vector<uint32_t> findNames(const ArchiveListing& listing, const std::vector<const char*>& names,
                                bool* allFound) {
    std::vector<uint32_t> indexes;
    *allFound = true;
    for (const char* name : names) {
        const int64_t index = FindListedEntry(listing, name);
        if (index >= 0) {
            indexes.push_back(uint32_t(index));
        } else {
            reportFailure(name, listing.ok || !listing.problem ? "entry not found" : listing.problem);
            *allFound = false;
        }
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

int extractOne(MemoryArchive* archive, const ArchiveListing& listing, const char* name, const char* outputPath,
               const std::string& password, bool quiet) {
    bool found;
    const std::vector<uint32_t> index = findNames(listing, {name}, &found);
    if (!found) return 1;
    bool written = false, extracted = false;
    Progress progress;
    extractEntries(
        archive, password, listing, index, quiet, progress,
        [&](uint32_t, const uint8_t* data, uint32_t size) {
            extracted = true;
            if (!outputPath) clearBeforeOutput(progress);
            FILE* out = outputPath ? openFile(outputPath, "wb") : stdout;
            written = out != nullptr && std::fwrite(data, 1, size, out) == size;
            if (out != nullptr && (outputPath ? std::fclose(out) : std::fflush(out)) != 0) written = false;
        },
        [&](uint32_t, const char* problem) {
            clearProgress(progress);
            reportFailure(name, problem);
        });
    if (extracted && !written)
        std::fprintf(stderr, "quorrel-tool: cannot write '%s'\n",
                     outputPath ? printableName(outputPath).c_str() : "standard output");
    return written ? 0 : 1;
}

// The entries at `indexes` into `folder`, folders made from the stored paths.
// An entry that fails does not stop the others; the status says whether any
// failed.
int extractIntoFolder(MemoryArchive* archive, const ArchiveListing& listing, const std::vector<uint32_t>& indexes,
                      const std::string& folderPath, const std::string& password, const ArchiveArguments& args) {
    OutputFolder folder;
    if (!openOutputFolder(folder, folderPath, args.force)) return 1;
    bool allOk = true;
    // Where each entry goes; the entries refused here or stored as folders
    // need no extraction.
    std::vector<uint32_t> files;
    std::vector<std::string> relative(listing.entries.size());
    for (uint32_t index : indexes) {
        const ArchiveEntryInfo& entry = listing.entries[index];
        if (!entryPathInside(entry.name, &relative[index])) {
            std::fprintf(stderr, "quorrel-tool: %s: refused: the name leads outside '%s'\n",
                         printableName(entry.name).c_str(), printableName(folderPath).c_str());
            allOk = false;
        } else if ((entry.flags & rar::FileDictionaryMask) == rar::FileDirectory) {
            allOk = writeEntry(folder, entry.name, relative[index], true, nullptr, 0) && allOk;
        } else {
            files.push_back(index);
        }
    }
    Progress progress;
    folder.beforeMessage = [&] { clearProgress(progress); };
    extractEntries(
        archive, password, listing, files, args.quiet, progress,
        [&](uint32_t index, const uint8_t* data, uint32_t size) {
            if (!writeEntry(folder, listing.entries[index].name, relative[index], false, data, size)) {
                allOk = false;
            } else if (!args.quiet) {
                clearBeforeOutput(progress);
                std::printf("%s\n", printableName(relative[index]).c_str());
            }
        },
        [&](uint32_t index, const char* problem) {
            clearProgress(progress);
            reportFailure(listing.entries[index].name, problem);
            allOk = false;
        });
    closeOutputFolder(folder);
    return allOk ? 0 : 1;
}

}  // namespace

int runArchiveExtract(int argc, char** argv) {
    ArchiveArguments args;
    std::string password;
    ArchiveFile file;
    const int opened = openArchiveCommand(argc, argv, OutputOptions | QuietOption, 0, &args, &password, &file);
    if (opened >= 0) return opened;
    MemoryArchive archive{file.data, file.size, 0};
    const ArchiveListing listing = ListArchiveEntries(&archive);
    const std::vector<const char*> names(args.positional.begin() + 1, args.positional.end());
    if (names.size() == 1) return extractOne(&archive, listing, names[0], args.output, password, args.quiet);
    std::vector<uint32_t> indexes;
    bool allFound = true;
    if (names.empty()) {
        // Each entry by its place in the archive, not by its name: a name can
        // match an earlier entry's.
        for (uint32_t i = 0; i < listing.entries.size(); i++) indexes.push_back(i);
        if (!listing.ok)
            std::fprintf(stderr, "quorrel-tool: %s\n", listing.problem ? listing.problem : "the archive is unreadable");
        allFound = listing.ok;
    } else {
        indexes = findNames(listing, names, &allFound);
    }
    const int status =
        extractIntoFolder(&archive, listing, indexes, args.output ? args.output : ".", password, args);
    return allFound ? status : 1;
}
