// quorrel-tool extract ARCHIVE [NAME...] [-o PATH] [--force] [-q]: one entry
// to a file or to standard output, or every entry (or the named ones) into a
// folder, in one pass over the archive.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/listing.h"
#include "archive/rar_format.h"
#include "base/file_names.h"
#include "tools/archive_commands.h"
#include "tools/archive_input.h"
#include "tools/entry_path.h"
#include "tools/output_folder.h"
#include "tools/printable_name.h"
#include "tools/standard_output.h"
#include "tools/whole_file.h"

namespace fs = std::filesystem;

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

// Whether the entry may go to the file `path`: nothing is there, or --force
// lets a file or a link there be replaced (never what a link leads to). Says
// why not on standard error.
bool mayWriteFile(const char* path, bool force) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(pathFromUtf8(path), error);
    if (!fs::exists(status)) return true;
    const char* why = !force ? "exists; --force overwrites it"
                      : fs::is_regular_file(status) || fs::is_symlink(status) ? nullptr
                                                                               : "is not a regular file";
    if (why) std::fprintf(stderr, "quorrel-tool: '%s' %s\n", printableName(path).c_str(), why);
    return why == nullptr;
}

// Writes the entry's bytes as the file `path`, whole or not at all.
bool writeOutputFile(const char* path, const uint8_t* data, uint32_t size, bool force) {
    const WholeFileResult result = writeWholeFile(path, data, size, force);
    if (result.outcome == WholeFile::Exists)
        std::fprintf(stderr, "quorrel-tool: '%s' exists; --force overwrites it\n", printableName(path).c_str());
    else if (result.outcome != WholeFile::Written)
        std::fprintf(stderr, "quorrel-tool: cannot write '%s': %s\n", printableName(path).c_str(),
                     result.reason.c_str());
    return result.outcome == WholeFile::Written;
}

// One entry to the file -o names, or to standard output.
int extractOne(MemoryArchive* archive, const ArchiveListing& listing, const char* name, const std::string& password,
               const ArchiveArguments& args) {
    bool found;
    const std::vector<uint32_t> index = findNames(listing, {name}, &found);
    if (!found) return 1;
    if (args.output && !mayWriteFile(args.output, args.force)) return 1;
    bool written = false;
    Progress progress;
    StandardOutput out;
    extractEntries(
        archive, password, listing, index, args.quiet, progress,
        [&](uint32_t, const uint8_t* data, uint32_t size) {
            if (args.output) {
                written = writeOutputFile(args.output, data, size, args.force);
            } else {
                clearBeforeOutput(progress);
                written = writeOutput(out, data, size);
            }
            return true;
        },
        [&](uint32_t, const char* problem) {
            clearProgress(progress);
            reportFailure(name, problem);
            return true;
        });
    return endOutput(out, written ? 0 : 1);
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
    StandardOutput out;
    folder.beforeMessage = [&] { clearProgress(progress); };
    extractEntries(
        archive, password, listing, files, args.quiet, progress,
        [&](uint32_t index, const uint8_t* data, uint32_t size) {
            if (!writeEntry(folder, listing.entries[index].name, relative[index], false, data, size)) {
                allOk = false;
                return true;
            }
            if (args.quiet) return true;
            clearBeforeOutput(progress);
            return printOutput(out, "%s\n", printableName(relative[index]).c_str());
        },
        [&](uint32_t index, const char* problem) {
            clearProgress(progress);
            reportFailure(listing.entries[index].name, problem);
            allOk = false;
            return true;
        });
    closeOutputFolder(folder);
    return endOutput(out, allOk ? 0 : 1);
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
    if (names.size() == 1) return extractOne(&archive, listing, names[0], password, args);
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
