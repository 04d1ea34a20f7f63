#include "packer/audio_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "packer/compressor.h"
#include "testkit/sample_data.h"

namespace {

// `channels` interleaved slow waves of different pitch, with a little noise.
std::vector<uint8_t> Interleaved(uint32_t channels, size_t size) {
    std::mt19937 rng(channels);
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; i++) {
        const uint32_t ch = i % channels;
        const double t = double(i / channels);
        out[i] = static_cast<uint8_t>(128 + 90 * std::sin(t * (0.013 + 0.007 * ch) + ch) + int(rng() % 3));
    }
    return out;
}

}  // namespace

// The estimate is lowest at the channel count the data has, whether the
// block spans many stretches or ends inside its first.
TEST(AudioEstimate, LowestAtTheDataChannelCount) {
    for (const size_t size : {size_t{65536}, size_t{50000}, size_t{700}}) {
        for (uint32_t channels = 1; channels <= 4; channels++) {
            const std::vector<uint8_t> data = Interleaved(channels, size);
            uint64_t estimates[5] = {};
            for (uint32_t c = 1; c <= 4; c++) estimates[c] = EstimateAudioBits(data.data(), data.size(), c);
            for (uint32_t c = 1; c <= 4; c++) {
                if (c != channels) {
                    EXPECT_LT(estimates[channels], estimates[c])
                        << size << " bytes of " << channels << " channels, against " << c;
                }
            }
        }
    }
}

// Constant bytes cost next to nothing (the first differs from the zero
// before the block), random bytes their eight bits, and the counted
// stretches are scaled to the whole block.
TEST(AudioEstimate, ScalesToTheBlock) {
    const std::vector<uint8_t> zeros(65536, 0), constant(65536, 0x80);
    EXPECT_EQ(EstimateAudioBits(zeros.data(), zeros.size(), 1), 0u);
    EXPECT_LT(EstimateAudioBits(constant.data(), constant.size(), 1), 100u);
    EXPECT_EQ(EstimateAudioBits(constant.data(), 0, 2), 0u);
    for (const size_t size : {size_t{65536}, size_t{30000}, size_t{5000}}) {
        const std::vector<uint8_t> random = SampleData(SampleKind::Random, size, 4);
        for (uint32_t c = 1; c <= 4; c++) {
            const double bitsPerByte = double(EstimateAudioBits(random.data(), random.size(), c)) / size;
            EXPECT_GT(bitsPerByte, 7.6) << size << " " << c;  // a few thousand counts fall short of 8 bits
            EXPECT_LE(bitsPerByte, 8.0) << size << " " << c;
        }
    }
}

// With --audio auto the compressor codes 16-bit stereo on four channels and
// rules audio mode out for text, which then packs exactly as without audio.
TEST(AudioEstimate, AutoChoosesModeAndChannels) {
    const std::vector<uint8_t> audio = SampleData(SampleKind::Audio16, 200000, 5);
    Compressor c;
    StartCompressor(c, audio.data(), audio.size(), OptionsForMethod(0x33, AudioChoice::Auto));
    CompressEntry(c, audio.size(), false);
    EXPECT_GT(c.stats.audioTableSets[3], 0u);
    EXPECT_EQ(c.stats.audioTableSets[0] + c.stats.audioTableSets[1] + c.stats.audioTableSets[2], 0u);

    const std::vector<uint8_t> text = SampleData(SampleKind::Text, 200000, 6);
    std::vector<uint8_t> packed[2];
    for (const AudioChoice choice : {AudioChoice::Auto, AudioChoice::Off}) {
        StartCompressor(c, text.data(), text.size(), OptionsForMethod(0x33, choice));
        packed[choice == AudioChoice::Off] = CompressEntry(c, text.size(), false);
        EXPECT_EQ(c.stats.audioSymbols, 0u);
    }
    EXPECT_EQ(packed[0], packed[1]);
}
