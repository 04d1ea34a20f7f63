/*
 * Measures block peaks, turns 8- or 16-bit PCM into floats, and turns mixed floats into 16-bit
 * samples. No state is kept here: the caller holds the playback position and passes it back to
 * renderPcm, so one sound can be rendered block by block.
 */
#include "audio/sound_mixing.h"

#include <algorithm>
#include <cmath>

StereoPeak measurePeak(const float* samples, size_t frames) {
    StereoPeak peak;
    for (size_t i = 0; i < frames; ++i) {
        // A NaN sample fails the comparison inside std::max, so the peak so far stays.
        peak.left = std::max(peak.left, std::fabs(samples[2 * i]));
        peak.right = std::max(peak.right, std::fabs(samples[2 * i + 1]));
    }
    return peak;
}

namespace {

uint32_t levelOf(float peak) {
    const float scaled = std::round(peak * 64.0f);
    if (!(scaled > 0)) return 0;  // also catches NaN
    // Capping comes before the cast, since a float beyond the integer's range has no defined
    // conversion and extra bits would spill into the other side's half.
    return scaled >= 65535.0f ? 0xFFFFu : static_cast<uint32_t>(scaled);
}

float pcmSample(const WavInfo& wav, size_t frame, unsigned channel) {
    const uint8_t* p = wav.data + frame * wavFrameBytes(wav) + channel * (wav.bitsPerSample / 8u);
    if (wav.bitsPerSample == 8) return (static_cast<int>(p[0]) - 128) / 128.0f;
    // Low byte first, then reinterpreted as signed: bytes 0x00 0xC0 give 0xC000, which is -16384
    // and becomes -0.5.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)) / 32768.0f;
}

}  // namespace

int32_t levelWord(StereoPeak peak) {
    return static_cast<int32_t>(levelOf(peak.left) | levelOf(peak.right) << 16);
}

size_t renderPcm(const WavInfo& wav, double& position, uint32_t outputRate, float* out,
                 size_t frames) {
    const uint32_t frameBytes = wavFrameBytes(wav);
    if (frameBytes == 0 || outputRate == 0) return 0;
    const size_t total = wav.dataBytes / frameBytes;
    const double step = static_cast<double>(wav.frequency) / outputRate;
    const unsigned right = wav.channels > 1 ? 1 : 0;

    size_t written = 0;
    while (written < frames && position >= 0 && position < static_cast<double>(total)) {
        const size_t index = static_cast<size_t>(position);
        // The last frame is its own neighbour, so interpolation never reads past the data.
        const size_t next = index + 1 < total ? index + 1 : index;
        const float t = static_cast<float>(position - static_cast<double>(index));
        for (unsigned side = 0; side < 2; ++side) {
            const unsigned channel = side ? right : 0;
            const float a = pcmSample(wav, index, channel);
            const float b = pcmSample(wav, next, channel);
            out[2 * written + side] = a + (b - a) * t;
        }
        ++written;
        position += step;
    }
    return written;
}

void writeOutput(const float* mix, size_t count, uint32_t volumePercent, int16_t* out) {
    const float gain = std::min(volumePercent, 100u) / 100.0f;
    for (size_t i = 0; i < count; ++i) {
        // Full scale times 32768 is one more than int16_t holds, so the clamp must precede the
        // narrowing.
        const float v = std::clamp(mix[i] * gain * 32768.0f, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(v));
    }
}
