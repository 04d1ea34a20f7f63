// Bit output for compressed streams: bits go into each byte from its most
// significant bit down, which is the order the decompressor reads them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BitWriter {
    std::vector<uint8_t> bytes;  // finished bytes
    uint32_t pending = 0;        // bits not yet in `bytes`, right-aligned
    uint32_t pendingCount = 0;   // 0 to 7 between calls
};

// Appends the low `count` bits of `value` (count 0 to 24), most significant first.
void PutBits(BitWriter& writer, uint32_t value, uint32_t count);

// Number of bits written so far.
inline size_t BitCount(const BitWriter& writer) {
    return writer.bytes.size() * 8 + writer.pendingCount;
}

// Completes the last byte with zero bits.
void AlignToByte(BitWriter& writer);
