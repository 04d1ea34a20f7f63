// Extraction of one named entry of a RAR 2.x archive held in memory.
#pragma once

#include <cstdint>

// An archive held whole in memory. The reader reads the bytes and moves the
// position; the owner keeps the bytes alive.
struct MemoryArchive {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
};

// Extracts the entry `name` into a new block reserved with malloc, stored in
// *out with its length in *size; the caller frees it. Returns 1 when the entry
// was found and extracted intact, 0 otherwise (then *out is null, *size 0).
int ExtractEntry(uint8_t** out, uint32_t* size, const char* name, MemoryArchive* archive,
                 const char* password);

// The same for the entry at `index` in the archive's order (0: the first file
// entry), whatever its name: for tools that check every entry, names that
// match an earlier entry's included.
int ExtractEntryAt(uint8_t** out, uint32_t* size, uint32_t index, MemoryArchive* archive,
                   const char* password);

// What one extraction came to: `ok` when the entry was found and extracted
// intact; otherwise `problem` says why, the first failure logged or a short
// reason of its own ("entry not found"), a text that outlives the call.
struct ExtractResult {
    bool ok = false;
    const char* problem = nullptr;  // null when ok
};

// ExtractEntry and ExtractEntryAt with their reason: the same extraction, the
// same block in *out and length in *size.
ExtractResult ExtractNamedEntry(uint8_t** out, uint32_t* size, const char* name, MemoryArchive* archive,
                                const char* password);
ExtractResult ExtractIndexedEntry(uint8_t** out, uint32_t* size, uint32_t index, MemoryArchive* archive,
                                  const char* password);
