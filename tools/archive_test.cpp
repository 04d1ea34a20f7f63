// quorrel-tool test ARCHIVE: extracts every entry in memory and reports each;
// a damaged archive fails even when every entry listed before the damage is intact.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/extract.h"
#include "archive/listing.h"
#include "tools/archive_input.h"
#include "tools/archive_commands.h"
#include "tools/printable_name.h"

int runArchiveTest(int argc, char** argv) {
    std::string password;
    std::vector<const char*> args;
    if (!takePassword(argc, argv, &password, &args) || args.size() != 1) {
        std::fprintf(stderr, "usage: quorrel-tool test ARCHIVE\n");
        return 2;
    }
    ArchiveFile file;
    if (!mapArchiveFile(args[0], &file)) return 1;
    MemoryArchive archive{file.data, file.size, 0};
    const ArchiveListing listing = ListArchiveEntries(&archive);
    int failed = 0;
    // Each entry is extracted by its place in the archive, not by its name,
    // so that an entry whose name matches an earlier one is tested itself.
    for (uint32_t index = 0; index < listing.entries.size(); index++) {
        const ArchiveEntryInfo& e = listing.entries[index];
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (ExtractEntryAt(&data, &size, index, &archive, password.empty() ? nullptr : password.c_str())) {
            std::printf("%s: OK\n", printableName(e.name).c_str());
            std::free(data);
        } else {
            const char* why = LastExtractProblem();
            std::printf("%s: %s\n", printableName(e.name).c_str(), why ? why : "failed");
            failed++;
        }
    }
    if (!listing.ok) {
        std::printf("%s: %s\n", args[0], listing.problem ? listing.problem : "unreadable");
        failed++;
    }
    return failed > 0 ? 1 : 0;
}
