#include "archive/listing.h"

#include <memory>

#include "archive/archive_reader.h"

ArchiveListing ListArchiveEntries(MemoryArchive* archive) {
    ArchiveListing listing;
    auto state = std::make_unique<ReaderState>();
    ReaderState& s = *state;
    s.archive = archive;
    archive->position = 0;
    if (!CheckArchiveStart(s)) {
        listing.problem = s.problem ? s.problem : "Not a RAR file";
        return listing;
    }
    listing.solid = s.mainHeader.flags & rar::MainSolid;
    if (s.mainHeader.headerSize > rar::MainHeaderSize) {
        const uint64_t next = uint64_t(archive->position) + s.mainHeader.headerSize - rar::MainHeaderSize;
        archive->position = next > UINT32_MAX ? UINT32_MAX : uint32_t(next);
    }
    for (;;) {
        s.problem = nullptr;
        const BlockFound found = FindNextFileBlock(s);
        if (found == BlockFound::None) break;
        if (found == BlockFound::SubBlock) {
            listing.problem = "Sorry, sub-headers not supported.";
            return listing;
        }
        const FileHeader& h = s.fileHeader;
        listing.entries.push_back({h.nameTooLong ? std::string(h.name) + "..." : std::string(h.name),
                                   h.packedSize, h.unpackedSize, h.fileCrc, h.flags, h.versionNeeded,
                                   h.method, s.problem != nullptr});
        archive->position = s.nextBlockStart > UINT32_MAX ? UINT32_MAX : uint32_t(s.nextBlockStart);
    }
    listing.ok = true;
    return listing;
}
