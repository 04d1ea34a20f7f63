// The RAR 2.0 decompressor: canonical Huffman codes over a 1 MB sliding window
// with a ring of four recent distances (LZ mode), and an audio mode with one
// adaptive predictor per channel.
#pragma once

#include "archive/reader_state.h"

// Sets the whole decoder state as at the start of an extraction: no code
// tables, LZ mode, nothing decoded. Keeps `window`, which must be all zeros.
void StartDecoder(DecoderState& d);

// Zeroes the part of the window written since it was last cleared, so that
// no decoded byte stays behind once an extraction ends.
void ClearWindow(DecoderState& d);

// Decodes the current entry of `s`. Input comes from ReadPackedData. The
// requested entry is decoded straight into the output block, whose size slot
// then counts the bytes delivered; an entry only passed over in a solid archive
// is decoded into the window, for the entries after it. A corrupt or short
// stream delivers fewer or wrong bytes, never more than the entry's unpacked
// size.
void DecompressEntry(ReaderState& s);

// Puts the `count` bytes of the entry just decoded into its output block into
// the window, where decoding it there would have left them (with a last match
// that ran past the block), so that the next entry of a solid archive goes on
// from it as after an entry passed over.
void KeepInWindow(DecoderState& d, const uint8_t* bytes, uint32_t count);

// The bytes the decompressor has produced in this process, into output blocks
// and into the window: for tests and benchmarks that check that no entry is
// decoded twice.
uint64_t DecodedByteCount();

// Reads a table set from the current input (exposed for tests).
void ReadCodeTables(ReaderState& s);
