#include "archive/rar_format.h"

namespace rar {

namespace {

// The index into `symbols` that the search computes for `v` at code length
// `length`, before an index beyond the alphabet is turned into 0.
uint32_t rawIndex(const DecodeTable& table, uint32_t v, uint32_t length) {
    return table.starts[length] + (((v & 0xFFFE) - table.limits[length - 1]) >> (16 - length));
}

}  // namespace

uint32_t DecodeLongSymbol(const DecodeTable& table, uint32_t bits) {
    uint32_t length;
    const uint32_t symbol = DecodeSymbolBySearch(table, bits, &length);
    return symbol << 4 | length;
}

void BuildDecodeTable(const uint8_t* lengths, DecodeTable* table, uint32_t count) {
    if (count > MaxAlphabet) count = MaxAlphabet;
    uint32_t lengthCount[16] = {};
    for (uint32_t i = 0; i < count; i++) lengthCount[lengths[i] & 0x0F]++;
    lengthCount[0] = 0;

    table->limits[0] = 0;
    table->starts[0] = 0;
    uint32_t n = 0;
    for (uint32_t length = 1; length < 16; length++) {
        n = 2 * (n + lengthCount[length]);
        uint32_t limit = n << (15 - length);
        table->limits[length] = limit > 0xFFFF ? 0xFFFF : limit;
        table->starts[length] = table->starts[length - 1] + lengthCount[length - 1];
    }

    uint32_t next[16];
    for (uint32_t length = 0; length < 16; length++) next[length] = table->starts[length];
    for (uint32_t i = 0; i < MaxAlphabet; i++) table->symbols[i] = 0;
    for (uint32_t symbol = 0; symbol < count; symbol++) {
        const uint32_t length = lengths[symbol] & 0x0F;
        if (length != 0) table->symbols[next[length]++] = symbol;
    }
    table->symbolCount = count;

    // A quick entry holds when the lowest and the highest 16-bit value that
    // begin with its bits have the same code length and index: both grow with
    // the value, so every value between decodes alike too. Tables built from
    // damaged data (overfull or incomplete codes) keep exactly the search's
    // result this way. The limits never fall, so the search's length (the
    // first whose limit lies above the value, at most 15) only grows with the
    // prefix and is found by a walk along them.
    constexpr uint32_t rest = 16 - DecodeTable::QuickBits;
    uint32_t lowLength = 1, highLength = 1;
    for (uint32_t prefix = 0; prefix < (1u << DecodeTable::QuickBits); prefix++) {
        const uint32_t low = prefix << rest, high = low | ((1u << rest) - 1);
        while (lowLength < 15 && (low & 0xFFFE) >= table->limits[lowLength]) lowLength++;
        while (highLength < 15 && (high & 0xFFFE) >= table->limits[highLength]) highLength++;
        uint32_t index = rawIndex(*table, low, lowLength);
        const bool decided = lowLength == highLength && lowLength <= DecodeTable::QuickBits &&
                             index == rawIndex(*table, high, lowLength);
        if (index >= table->symbolCount) index = 0;
        table->quick[prefix] = decided ? uint16_t(table->symbols[index] << 4 | lowLength) : 0;
    }
}

}  // namespace rar
