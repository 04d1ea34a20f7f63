#include "archive/rar_format.h"

namespace rar {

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
}

}  // namespace rar
