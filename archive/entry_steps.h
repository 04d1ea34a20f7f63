// The steps of reading entries that the one-entry extraction (extract.cpp)
// and the walk over many entries (archive_walk.cpp) share.
#pragma once

#include "archive/reader_state.h"

// Reads the archive's start (marker and main header) and moves past the main
// header; reserves the window (zeroed, kept in the state from then on) and
// sets the decoder as at the start of an extraction. False, with the reason
// reported, when the archive does not start as one or the window cannot be had.
bool StartReading(ReaderState& s);

// Whether the current entry's version is one the decoder reads, and the
// reason an entry of another version fails.
bool EntryVersionKnown(const FileHeader& h);
extern const char* const UnknownVersionProblem;

// Whether the current entry's packed data, as far as the archive holds it, can
// produce its declared unpacked size: a stored entry needs every byte, a
// compressed one at most the format's largest expansion. Checked before the
// output block is reserved, so that a size field alone reserves nothing.
bool SizeCanBeProduced(const ReaderState& s);

// Reserves the current entry's output block in s.output; false, reported,
// when the memory is not there.
bool ReserveEntryOutput(ReaderState& s);

// Reads the current entry: the requested one (s.entryFound) into its output
// block, checking its CRC; an entry passed over in a solid archive, when it
// is compressed, into the window only. False when an unknown version stops
// it, a stored entry is cut short or the output fails its CRC check.
bool ProcessEntry(ReaderState& s);
