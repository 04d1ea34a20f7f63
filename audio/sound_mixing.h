// The arithmetic of the sound output, kept apart from the audio device so it
// can be tested without one: channel peaks and the level word, PCM rendering
// at the output rate, and the final 16-bit output with the master volume.
// Sample values are floats with full scale at 1.0; frames are interleaved
// stereo (left, right).
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/wav_format.h"

struct StereoPeak {
    float left = 0;
    float right = 0;
};

// The largest magnitude on each side over `frames` stereo frames.
StereoPeak measurePeak(const float* samples, size_t frames);

// The level word of a peak: left in the low 16 bits, right in the high 16,
// each the peak scaled so that full scale reads 64 (rounded, at most 0xFFFF).
int32_t levelWord(StereoPeak peak);

// Renders up to `frames` stereo frames of the PCM data in `wav` into `out`,
// starting at frame `position` (fractional), stepping at the ratio of the
// data's rate to `outputRate` with linear interpolation. Mono is copied to
// both sides. Advances `position` and returns the frames written; fewer than
// asked means the data ended.
size_t renderPcm(const WavInfo& wav, double& position, uint32_t outputRate, float* out,
                 size_t frames);

// Converts `count` mixed samples to 16-bit output, scaled by `volumePercent`
// (0..100) and clipped to the 16-bit range.
void writeOutput(const float* mix, size_t count, uint32_t volumePercent, int16_t* out);
