// quorrel-tool list ARCHIVE: one line per entry with its sizes, method and flags.
#include <cstdio>
#include <string>
#include <vector>

#include "archive/listing.h"
#include "archive/rar_format.h"
#include "tools/archive_input.h"
#include "tools/archive_commands.h"
#include "tools/printable_name.h"
#include "tools/standard_output.h"

// Entries found before any damage are still printed; the reason the listing stopped then goes to
// standard error, apart from the tab-separated lines, and the status is 1.
int runArchiveList(int argc, char** argv) {
    ArchiveArguments args;
    std::string password;
    ArchiveFile file;
    const int status = openArchiveCommand(argc, argv, 0, 1, &args, &password, &file);
    if (status >= 0) return status;
    MemoryArchive archive{file.data, file.size, 0};
    const ArchiveListing listing = ListArchiveEntries(&archive);
    StandardOutput out;
    for (const ArchiveEntryInfo& e : listing.entries) {
        std::string flags;
        if (e.flags & rar::FileEncrypted) flags += " encrypted";
        if (e.flags & rar::FileSolid) flags += " solid";
        if (e.headerBroken) flags += " header-broken";
        // A method above MethodStored shows as its distance from it, so three above prints as m3.
        const std::string method =
            e.method == rar::MethodStored ? "stored" : "m" + std::to_string(e.method - rar::MethodStored);
        if (!printOutput(out, "%s\t%u\t%u\t%s\tv%u%s\n", printableName(e.name).c_str(), e.unpackedSize,
                         e.packedSize, method.c_str(), e.versionNeeded, flags.c_str()))
            break;
    }
    // After a failed write the damage goes unreported: the loop broke off early, and endOutput,
    // which gets out, settles the status. Without the check, a reader that closed the pipe would
    // draw a second message.
    if (!listing.ok && !out.failed) {
        std::fprintf(stderr, "quorrel-tool: %s: %s\n", args.positional[0], listing.problem ? listing.problem : "unreadable");
        return endOutput(out, 1);
    }
    return endOutput(out, 0);
}
