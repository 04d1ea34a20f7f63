/*
 * Assembles a PCM WAV in memory, appending little-endian fields and then the interleaved samples.
 * The sizes are computed first because the header that states them precedes the data.
 */
#include "testkit/wav_writer.h"

#include <cmath>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> writeTestWav(const TestWav& o) {
    const uint32_t frameBytes = o.channels * (o.bitsPerSample / 8u);
    const uint32_t dataBytes = o.frames * frameBytes;
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 2205 frames of 4 bytes make 8820 of data, so 8856
    // is written.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, o.channels);
    put32(out, o.frequency);
    put32(out, o.frequency * frameBytes);
    put16(out, frameBytes);
    put16(out, o.bitsPerSample);
    putTag(out, "data");
    put32(out, dataBytes);
    for (uint32_t f = 0; f < o.frames; ++f) {
        const double value = (f % 100 < 50) ? o.amplitude : -o.amplitude;
        for (uint16_t c = 0; c < o.channels; ++c) {
            // Samples of 8 bits are unsigned around 128, wider ones signed: amplitude 0.5 gives
            // 192 and 65, or 16384 and -16384.
            if (o.bitsPerSample == 8)
                out.push_back(static_cast<uint8_t>(std::lround(128 + value * 127)));
            else
                put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767))));
        }
    }
    return out;
}
