// CRC-32 as archives use it: reflected polynomial 0xEDB88320.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues a CRC-32 over `count` bytes. Start with 0xFFFFFFFF and complement
// the result to get the CRC of a whole block.
uint32_t Crc32Update(uint32_t crc, const uint8_t* bytes, size_t count);

// The 256 entries of the CRC-32 table, one byte per step (the archive cipher
// mixes its keys with them).
const uint32_t* Crc32Table();

// The CRC-32 of a whole block.
inline uint32_t Crc32(const uint8_t* bytes, size_t count) {
    return ~Crc32Update(0xFFFFFFFFu, bytes, count);
}
