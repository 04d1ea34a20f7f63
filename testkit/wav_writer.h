// Writes small PCM WAV files in memory for tests of the sound library.
#pragma once

#include <cstdint>
#include <vector>

struct TestWav {
    uint32_t frequency = 22050;
    uint16_t channels = 2;       // 1 or 2
    uint16_t bitsPerSample = 16; // 8 or 16
    uint32_t frames = 2205;
    double amplitude = 0.5;      // of full scale
};

// A RIFF WAVE file holding a "fmt " and a "data" chunk with a square wave of
// period 100 frames (both channels alike).
std::vector<uint8_t> writeTestWav(const TestWav& options);
