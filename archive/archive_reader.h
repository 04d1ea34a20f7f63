// Reading an archive held in memory: the marker and main header, the walk from
// block to block, entry names, and the packed data of the current entry.
#pragma once

#include <cstdint>

#include "archive/reader_state.h"

// Copies `count` bytes from the archive at its position and advances the
// position; returns `count`, or 0 (copying nothing) when count is 0 or the
// archive holds fewer bytes from its position.
uint32_t ReadArchiveBytes(ReaderState& s, uint8_t* destination, uint32_t count);

// Reads and checks the marker and the main header.
bool CheckArchiveStart(ReaderState& s);

enum class BlockFound { None, File, SubBlock };

// Moves to the next file block and reads its header and name, leaving the
// position at the start of the entry's packed data (the end of its header).
// At a sub-block the position stays at the block's start. None at the end of
// the archive or on a broken block.
BlockFound FindNextFileBlock(ReaderState& s);

// Entry names compare without regard to ASCII letter case, and the separators
// backslash, slash and underscore are interchangeable.
bool EntryNamesEqual(const char* a, const char* b);

// Reads at most `count` bytes of the current entry's packed data and deciphers
// them when the entry is enciphered; returns the bytes delivered.
uint32_t ReadPackedData(ReaderState& s, uint8_t* destination, uint32_t count);

// Reads the current (stored) entry into the output block; false when its data
// cannot be read in full.
bool CopyStoredEntry(ReaderState& s);

// Logs a failure of the reader and keeps the first one of the extraction as
// its reason.
void ReportProblem(ReaderState& s, const char* message, const char* sourceFile, unsigned line);
#define REPORT_PROBLEM(state, message) ReportProblem((state), (message), __FILE__, __LINE__)
