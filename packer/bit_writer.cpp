/*
 * Gathers bits in a small accumulator and moves each full byte out, leaving under eight bits
 * pending.
 */
#include "packer/bit_writer.h"

void PutBits(BitWriter& writer, uint32_t value, uint32_t count) {
    if (count == 0) return;
    value &= (count >= 32) ? 0xFFFFFFFFu : ((1u << count) - 1);
    // At most 7 pending bits plus 24 new ones fit in 32 bits.
    writer.pending = (writer.pending << count) | value;
    writer.pendingCount += count;
    // With 7 bits pending and 12 added, the 19 bits give two bytes and leave 3.
    while (writer.pendingCount >= 8) {
        writer.pendingCount -= 8;
        writer.bytes.push_back(static_cast<uint8_t>(writer.pending >> writer.pendingCount));
    }
    writer.pending &= (1u << writer.pendingCount) - 1;
}

void AlignToByte(BitWriter& writer) {
    if (writer.pendingCount > 0) PutBits(writer, 0, 8 - writer.pendingCount);
}
