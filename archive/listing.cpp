#include "archive/listing.h"

#include <cstring>
#include <memory>

#include "archive/archive_reader.h"

namespace {

inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The walk to the next file block stops at the archive's end, and also at a
// block it cannot read. Looks at the blocks from `at`, where it stopped, to
// tell the two apart: null when they end cleanly (exactly at the archive's
// end, or at an end block), else what is damaged.
const char* damageFrom(const MemoryArchive& archive, uint64_t at) {
    while (at < archive.size) {
        const uint64_t left = archive.size - at;
        if (left < rar::BlockHeadSize) return "damaged archive: a block header is cut off";
        const uint8_t* block = archive.data + at;
        const uint16_t flags = get16(block + rar::FlagsOffset);
        const uint16_t headerSize = get16(block + rar::HeaderSizeOffset);
        if (headerSize < rar::BlockHeadSize) return "damaged archive: a block header size is below 7";
        if (block[rar::BlockTypeOffset] == rar::EndBlock) return nullptr;
        // The walk would have read a whole file header and its name here.
        if (block[rar::BlockTypeOffset] == rar::FileBlock)
            return "damaged archive: a file header or its name is cut off";
        uint64_t next = at + headerSize;
        if (flags & rar::LongBlock) {
            if (left < rar::DataSizeOffset + 4) return "damaged archive: a block header is cut off";
            next += get32(block + rar::DataSizeOffset);
        }
        if (next > archive.size) return "damaged archive: a block is cut off";
        at = next;
    }
    if (at > archive.size) return "damaged archive: a block's data is cut off";
    return nullptr;
}

}  // namespace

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
        if (found == BlockFound::None) {
            listing.problem = damageFrom(*archive, s.blockStart);
            if (listing.problem) return listing;
            break;
        }
        if (found == BlockFound::SubBlock) {
            listing.problem = "Sorry, sub-headers not supported.";
            return listing;
        }
        const FileHeader& h = s.fileHeader;
        listing.entries.push_back({h.nameTooLong ? std::string(h.name) + "..." : std::string(h.name),
                                   h.packedSize, h.unpackedSize, h.fileCrc, h.flags, h.versionNeeded,
                                   h.method, h.headerBroken});
        archive->position = s.nextBlockStart > UINT32_MAX ? UINT32_MAX : uint32_t(s.nextBlockStart);
    }
    listing.ok = true;
    return listing;
}

int64_t FindListedEntry(const ArchiveListing& listing, const char* name) {
    // Longer names are refused by ExtractEntry; a stored name longer than the
    // reader keeps is listed with "..." after the part kept, and so never
    // matches a name that fits.
    if (std::strlen(name) > rar::MaxNameSize) return -1;
    for (size_t i = 0; i < listing.entries.size(); i++)
        if (EntryNamesEqual(name, listing.entries[i].name.c_str())) return int64_t(i);
    return -1;
}
