// Recognition of uncompressed PCM WAV data held in memory: 8-bit unsigned or
// 16-bit signed little-endian samples, one or two channels.
#pragma once

#include <cstddef>
#include <cstdint>

struct WavInfo {
    uint32_t frequency = 0;       // frames per second
    uint16_t channels = 0;        // 1 or 2
    uint16_t bitsPerSample = 0;   // 8 or 16
    const uint8_t* data = nullptr;  // first sample byte, inside the block
    uint32_t dataBytes = 0;       // whole frames only, never past the block's end
};

// Reads the RIFF chunks of `block` (`size` bytes). Returns false, leaving
// `info` unspecified, when the block is not a RIFF WAVE file with a PCM
// "fmt " chunk of a supported layout followed by a "data" chunk. A data chunk
// that claims more bytes than the block holds is cut to the bytes present.
bool parseWav(const uint8_t* block, size_t size, WavInfo& info);

// Bytes of one frame (one sample of every channel).
inline uint32_t wavFrameBytes(const WavInfo& info) {
    return static_cast<uint32_t>(info.channels) * (info.bitsPerSample / 8u);
}
