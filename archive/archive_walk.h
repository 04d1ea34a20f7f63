// Extracting many entries of an archive held in memory in one pass. The
// entries are asked for in the archive's order, and each entry up to the last
// one asked for is read once: a solid archive's decoder goes on from entry to
// entry, where ExtractEntry decodes a solid archive from its start for every
// entry it is asked for.
#pragma once

#include <cstdint>
#include <memory>

#include "archive/extract.h"
#include "archive/reader_state.h"

struct ArchiveWalk {
    ArchiveWalk();
    ~ArchiveWalk();  // ends the walk (EndArchiveWalk)
    ArchiveWalk(const ArchiveWalk&) = delete;
    ArchiveWalk& operator=(const ArchiveWalk&) = delete;

    std::unique_ptr<ReaderState> state;
    bool solid = false;
    uint32_t next = 0;  // the place of the entry the walk comes to next
    // Once the walk cannot go on (the blocks end or break, or a solid
    // archive's stream cannot be decoded further): why every later entry fails.
    const char* stopped = nullptr;
};

// Starts a walk over `archive` with `password` (null or empty: none) for its
// enciphered entries. Fails, with its reason, when the archive does not start
// as one or the password is longer than the format's.
ExtractResult StartArchiveWalk(ArchiveWalk& walk, MemoryArchive* archive, const char* password);

// Extracts the entry at `index` in the archive's order (0: the first file
// entry) as ExtractEntryAt does, with the same outcome, into a block reserved
// with malloc that the caller frees. `index` is at least the place after the
// entry extracted last; the entries between are read only as far as a solid
// archive needs them. `ok` when the entry was extracted intact, else the
// reason, with *out null and *size 0.
ExtractResult ExtractWalkEntry(ArchiveWalk& walk, uint32_t index, uint8_t** out, uint32_t* size);

// Wipes the password and the keys, and frees the window with what it held.
void EndArchiveWalk(ArchiveWalk& walk);
