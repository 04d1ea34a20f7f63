#include "archive/crc32.h"

#include <zlib.h>

#include <array>

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crcTable = makeCrcTable();

}  // namespace

const uint32_t* Crc32Table() { return crcTable.data(); }

uint32_t Crc32Update(uint32_t crc, const uint8_t* bytes, size_t count) {
    // zlib computes the same CRC several bytes per step; it takes and returns
    // the complemented register.
    return ~uint32_t(crc32_z(~crc, bytes, count));
}
