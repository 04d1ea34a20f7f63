/*
 * The part of extraction into a folder that does not depend on the system: opening the folder,
 * splitting paths, wording refusals and tracking which entry wrote which file. A writer asks
 * mayReplace before it puts a file in place and calls rememberWritten afterwards; both work on the
 * written list in OutputFolder. Messages about entries first call beforeMessage, so that the
 * caller can clear its progress line.
 */
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/file_names.h"
#include "tools/output_folder_shared.h"
#include "tools/printable_name.h"

namespace {

// The path as messages show it: inside the folder as given, escaped.
std::string shown(const std::string& folder, const std::string& relative) {
    // Keeps the separator from doubling: "out" and "out/" with "a/b" both show as 'out/a/b'.
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return "'" + printableName(separated ? folder + relative : folder + "/" + relative) + "'";
}

}  // namespace

bool openOutputFolder(OutputFolder& folder, const std::string& path, bool force) {
    folder.path = path;
    folder.force = force;
    std::error_code error;
    // A failure here is not final, since opening the folder decides. The error is kept because it
    // tells more than the open's own reason when the folder could not be made.
    std::filesystem::create_directories(pathFromUtf8(path), error);
    std::string reason;
    if (openFolderHandle(folder, reason)) return true;
    std::fprintf(stderr, "quorrel-tool: cannot open the folder '%s': %s\n", printableName(path).c_str(),
                 error ? error.message().c_str() : reason.c_str());
    return false;
}

std::vector<std::string> pathParts(const std::string& relative) {
    std::vector<std::string> parts;
    size_t start = 0;
    // "a/b/c" gives a, b and c. A path without a slash gives itself, so the result has at least
    // one part and callers may take the last.
    for (size_t end; (end = relative.find('/', start)) != std::string::npos; start = end + 1)
        parts.push_back(relative.substr(start, end - start));
    parts.push_back(relative.substr(start));
    return parts;
}

bool refuseEntry(const OutputFolder& folder, const std::string& entry, const std::string& why) {
    if (folder.beforeMessage) folder.beforeMessage();
    std::fprintf(stderr, "quorrel-tool: %s: %s\n", printableName(entry).c_str(), why.c_str());
    return false;
}

// Compares identities and not paths, so two spellings that reach the same file count as one. A
// file that was there before this run is not in the list and passes here.
bool mayReplace(const OutputFolder& folder, const std::string& entry, const std::string& relative,
                const std::string& identity) {
    for (const WrittenFile& w : folder.written) {
        if (w.identity != identity) continue;
        const std::string earlier = "the earlier entry " + printableName(w.entry);
        if (!folder.force)
            return refuseEntry(folder, entry, "not written: " + earlier + " goes to " + shown(folder.path, relative) +
                                          " too; --force lets the later one win");
        if (folder.beforeMessage) folder.beforeMessage();
        std::fprintf(stderr, "quorrel-tool: %s: replaces %s at %s\n", printableName(entry).c_str(), earlier.c_str(),
                     shown(folder.path, relative).c_str());
    }
    return true;
}

void rememberWritten(OutputFolder& folder, const std::string& entry, const std::string& identity,
                     const std::string& replaced) {
    // Where the identity is an inode, the replaced file's number may be given to a later file,
    // which would then be mistaken for this one. Where it is a path, old and new are equal, so
    // erasing must come before adding.
    std::erase_if(folder.written, [&](const WrittenFile& w) { return w.identity == replaced; });
    folder.written.push_back({entry, identity});
}

std::string linkInTheWay(const std::string& folder, const std::string& relative) {
    return "refused: " + shown(folder, relative) + " is a symbolic link";
}

std::string cannotMakeFolder(const std::string& folder, const std::string& relative, const std::string& reason) {
    return "cannot make the folder " + shown(folder, relative) + ": " + reason;
}

std::string fileExists(const std::string& folder, const std::string& relative) {
    return shown(folder, relative) + " exists; --force overwrites it";
}

std::string cannotWrite(const std::string& folder, const std::string& relative, const std::string& reason) {
    return "cannot write " + shown(folder, relative) + ": " + reason;
}
