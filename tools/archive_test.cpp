// quorrel-tool test ARCHIVE: extracts every entry in memory and reports each;
// a damaged archive fails even when every entry listed before the damage is intact.
#include <cstdio>
#include <string>
#include <vector>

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
    // Each entry by its place in the archive, not by its name, so that an
    // entry whose name matches an earlier one is tested itself.
    std::vector<uint32_t> indexes(listing.entries.size());
    for (uint32_t i = 0; i < indexes.size(); i++) indexes[i] = i;
    extractEntries(
        &archive, password, indexes,
        [&](uint32_t index, const uint8_t*, uint32_t) {
            std::printf("%s: OK\n", printableName(listing.entries[index].name).c_str());
        },
        [&](uint32_t index, const char* problem) {
            std::printf("%s: %s\n", printableName(listing.entries[index].name).c_str(), problem);
            failed++;
        });
    if (!listing.ok) {
        std::printf("%s: %s\n", args[0], listing.problem ? listing.problem : "unreadable");
        failed++;
    }
    return failed > 0 ? 1 : 0;
}
