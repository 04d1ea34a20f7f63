#include "archive/rar_format.h"

namespace rar {

namespace {

// The index into `symbols` that the search computes for `v` at code length
// `length`, before an index beyond the alphabet is turned into 0.
uint32_t rawIndex(const DecodeTable& table, uint32_t v, uint32_t length) {
    return table.starts[length] + (((v & 0xFFFE) - table.limits[length - 1]) >> (16 - length));
}

}  // namespace

uint32_t DecodeLongSymbol(const DecodeTable& table, uint32_t bits, uint32_t* codeLength) {
    return DecodeSymbolBySearch(table, bits, codeLength);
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
    // result this way.
    constexpr uint32_t rest = 16 - DecodeTable::QuickBits;
    for (uint32_t prefix = 0; prefix < (1u << DecodeTable::QuickBits); prefix++) {
        const uint32_t low = prefix << rest, high = low | ((1u << rest) - 1);
        uint32_t lowLength, highLength;
        const uint32_t symbol = DecodeSymbolBySearch(*table, low, &lowLength);
        DecodeSymbolBySearch(*table, high, &highLength);
        const bool decided = lowLength == highLength && lowLength <= DecodeTable::QuickBits &&
                             rawIndex(*table, low, lowLength) == rawIndex(*table, high, lowLength);
        table->quick[prefix] = decided ? uint16_t(symbol << 4 | lowLength) : 0;
    }
}

}  // namespace rar
