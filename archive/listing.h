// A listing of the entries of an archive held in memory, for tools that check
// packages. The player itself only extracts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/extract.h"

struct ArchiveEntryInfo {
    std::string name;
    uint32_t packedSize = 0;
    uint32_t unpackedSize = 0;
    uint32_t fileCrc = 0;
    uint16_t flags = 0;
    uint8_t versionNeeded = 0;
    uint8_t method = 0;
    bool headerBroken = false;  // the header CRC did not match
};

struct ArchiveListing {
    bool ok = false;         // the archive start was recognised and the walk reached its end
    bool solid = false;
    const char* problem = nullptr;  // why the listing stopped early: a refused or damaged archive
    std::vector<ArchiveEntryInfo> entries;
};

// Walks the blocks of `archive` (its position is moved) and lists its file entries.
ArchiveListing ListArchiveEntries(MemoryArchive* archive);

// The place of the first entry named `name` as ExtractEntry matches names
// (without regard to ASCII letter case, the separators alike), or -1.
int64_t FindListedEntry(const ArchiveListing& listing, const char* name);
