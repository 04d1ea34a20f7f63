#include "archive/rar_format.h"

#include <cstring>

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

    // A quick entry holds where every 16-bit value that begins with its bits
    // has the same code length L, at most QuickBits, and the same index. The
    // search gives a value v the length L where limits[L - 1] <= (v & 0xFFFE)
    // < limits[L] (the limits never fall), so the entries of length L are the
    // prefixes whose values all lie between those two limits. Their values
    // share the index too: limits[L - 1] is a multiple of 2^(16 - L) wherever
    // it is not cut to 0xFFFF (and then no prefix lies above it), so the index
    // depends only on the bits the prefix fixes. Tables built from damaged
    // data (overfull or incomplete codes) keep exactly the search's result
    // this way; every other entry is 0.
    constexpr uint32_t rest = 16 - DecodeTable::QuickBits;
    std::memset(table->quick, 0, sizeof table->quick);
    for (uint32_t length = 1; length <= DecodeTable::QuickBits; length++) {
        const uint32_t low = table->limits[length - 1], high = table->limits[length];
        // The first prefix whose lowest value reaches `low`, and the end of
        // those whose highest value (even bits) stays below `high`.
        const uint32_t first = (low + (1u << rest) - 1) >> rest, end = (high + 1) >> rest;
        for (uint32_t prefix = first; prefix < end; prefix++) {
            uint32_t index = rawIndex(*table, prefix << rest, length);
            if (index >= table->symbolCount) index = 0;
            table->quick[prefix] = uint16_t(table->symbols[index] << 4 | length);
        }
    }
}

}  // namespace rar
