// Canonical Huffman codes for the compressor: code lengths limited to a
// maximum, and the codes the decompressor's canonical tables expect (shorter
// codes first, and by symbol value within one length).
#pragma once

#include <cstdint>

// Computes code lengths for `count` symbols with the given frequencies, none
// longer than `maxLength` (at most 15). Symbols of frequency 0 get length 0.
// When only one symbol occurs it gets length 1, so that it still has a code.
void BuildCodeLengths(const uint32_t* frequencies, uint32_t count, uint32_t maxLength, uint8_t* lengths);

// Assigns the canonical code of every symbol with a non-zero length; the code
// of a symbol of length L is in the low L bits of codes[symbol].
void BuildCanonicalCodes(const uint8_t* lengths, uint32_t count, uint16_t* codes);

// Bits needed to code the frequencies with the given lengths.
uint64_t CodedBits(const uint32_t* frequencies, const uint8_t* lengths, uint32_t count);
