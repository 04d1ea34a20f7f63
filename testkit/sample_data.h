// Generated contents for the archive writer's tests and benchmarks: the kinds
// of data the player's packages hold, reproducible from a seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class SampleKind {
    Repetitive,  // short patterns and long runs
    Random,      // incompressible
    Text,        // words and lines
    Audio16,     // 16-bit stereo samples of a few mixed tones with noise
    Module,      // a tracker module: header, pattern rows, 8-bit samples
};

std::vector<uint8_t> SampleData(SampleKind kind, size_t size, uint32_t seed);

const char* SampleName(SampleKind kind);

constexpr SampleKind AllSampleKinds[] = {SampleKind::Repetitive, SampleKind::Random, SampleKind::Text,
                                         SampleKind::Audio16, SampleKind::Module};
