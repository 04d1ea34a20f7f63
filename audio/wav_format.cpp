/*
 * Finds the PCM samples in a WAV image held in memory by walking its chunks in order. The format
 * chunk fills in the layout, and the first data chunk after it ends the walk with success. Nothing
 * is copied: the resulting info points into the caller's block, which must stay alive as long as
 * the info is used.
 */
#include "audio/wav_format.h"

#include <cstring>

namespace {

uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr size_t ChunkHeaderBytes = 8;
constexpr size_t PcmFormatBytes = 16;
constexpr uint16_t FormatPcm = 1;

}  // namespace

// On false, `info` may already hold format fields, so callers should use it only after true.
bool parseWav(const uint8_t* block, size_t size, WavInfo& info) {
    if (!block || size < 12 || std::memcmp(block, "RIFF", 4) != 0 ||
        std::memcmp(block + 8, "WAVE", 4) != 0)
        return false;

    bool haveFormat = false;
    size_t pos = 12;
    // `pos` never passes `size`, because each advance is checked against what is left; the
    // unsigned subtraction therefore cannot wrap.
    while (size - pos >= ChunkHeaderBytes) {
        const uint8_t* chunk = block + pos;
        const size_t available = size - pos - ChunkHeaderBytes;
        const uint32_t chunkBytes = read32(chunk + 4);
        const uint8_t* body = chunk + ChunkHeaderBytes;

        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkBytes < PcmFormatBytes || available < PcmFormatBytes) return false;
            if (read16(body) != FormatPcm) return false;
            info.channels = read16(body + 2);
            info.frequency = read32(body + 4);
            info.bitsPerSample = read16(body + 14);
            if (info.channels < 1 || info.channels > 2) return false;
            if (info.bitsPerSample != 8 && info.bitsPerSample != 16) return false;
            if (info.frequency == 0) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without a format the frame size is unknown, so the data could not be cut to whole
            // frames.
            if (!haveFormat) return false;
            // A data chunk that claims more than the block holds is shortened, not refused.
            const size_t present = chunkBytes < available ? chunkBytes : available;
            const uint32_t frameBytes = wavFrameBytes(info);
            info.data = body;
            // Drops a trailing partial frame: 10 bytes present with 4-byte frames leave 8.
            info.dataBytes = static_cast<uint32_t>(present - present % frameBytes);
            return true;
        }

        // Chunks are padded to an even number of bytes.
        const size_t advance = static_cast<size_t>(chunkBytes) + (chunkBytes & 1u);
        if (advance > available) return false;
        pos += ChunkHeaderBytes + advance;
    }
    return false;
}
