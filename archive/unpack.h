// The RAR 2.0 decompressor: canonical Huffman codes over a 1 MB sliding window
// with a ring of four recent distances (LZ mode), and an audio mode with one
// adaptive predictor per channel.
#pragma once

#include "archive/reader_state.h"

// Clears the whole decoder state (window included) as at the start of an
// extraction.
void ClearDecoderState(DecoderState& d);

// Decodes the current entry of `s` through its decoder's window. Input comes
// from ReadPackedData; output goes to the output block only while the entry is
// the requested one, and the caller's size slot counts what was delivered. A
// corrupt or short stream delivers fewer or wrong bytes, never more than the
// entry's unpacked size.
void DecompressEntry(ReaderState& s);

// Reads a table set from the current input (exposed for tests).
void ReadCodeTables(ReaderState& s);
