// quorrel-tool test ARCHIVE [-q]: extracts every entry in memory and reports
// each (with -q only those that fail); a damaged archive fails even when every
// entry listed before the damage is intact.
#include <cstdio>
#include <string>
#include <vector>

#include "archive/listing.h"
#include "tools/archive_input.h"
#include "tools/archive_commands.h"
#include "tools/printable_name.h"
#include "tools/standard_output.h"

int runArchiveTest(int argc, char** argv) {
    ArchiveArguments args;
    std::string password;
    ArchiveFile file;
    const int status = openArchiveCommand(argc, argv, QuietOption, 1, &args, &password, &file);
    if (status >= 0) return status;
    MemoryArchive archive{file.data, file.size, 0};
    const ArchiveListing listing = ListArchiveEntries(&archive);
    int failed = 0;
    // Each entry by its place in the archive, not by its name, so that an
    // entry whose name matches an earlier one is tested itself.
    std::vector<uint32_t> indexes(listing.entries.size());
    for (uint32_t i = 0; i < indexes.size(); i++) indexes[i] = i;
    Progress progress;
    StandardOutput out;
    extractEntries(
        &archive, password, listing, indexes, args.quiet, progress,
        [&](uint32_t index, const uint8_t*, uint32_t) {
            if (args.quiet) return true;
            clearBeforeOutput(progress);
            return printOutput(out, "%s: OK\n", printableName(listing.entries[index].name).c_str());
        },
        [&](uint32_t index, const char* problem) {
            clearBeforeOutput(progress);
            failed++;
            return printOutput(out, "%s: %s\n", printableName(listing.entries[index].name).c_str(), problem);
        });
    if (!listing.ok && !out.failed) {
        printOutput(out, "%s: %s\n", args.positional[0], listing.problem ? listing.problem : "unreadable");
        failed++;
    }
    return endOutput(out, failed > 0 ? 1 : 0);
}
