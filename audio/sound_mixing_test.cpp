/*
 * Checks the mixing arithmetic against values worked out by hand, without opening an audio device.
 * Peaks, level words and output samples are compared directly, while the rendering tests wrap
 * small byte vectors in a WavInfo through pcm and follow both the samples written and the position
 * that renderPcm moves.
 */
#include "audio/sound_mixing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(SoundMixing, PeakIsTheLargestMagnitudePerSide) {
    // Interleaved pairs: the left side is 0.1, -0.7, 0.4 and the right -0.2, 0.3, -0.05, so the
    // left peak comes from a negative sample.
    const float samples[] = {0.1f, -0.2f, -0.7f, 0.3f, 0.4f, -0.05f};
    const StereoPeak peak = measurePeak(samples, 3);
    EXPECT_FLOAT_EQ(peak.left, 0.7f);
    EXPECT_FLOAT_EQ(peak.right, 0.3f);
    const StereoPeak none = measurePeak(samples, 0);
    EXPECT_EQ(none.left, 0.0f);
    EXPECT_EQ(none.right, 0.0f);
}

TEST(SoundMixing, LevelWordScalesFullScaleTo64) {
    struct Case {
        float left, right;
        int32_t word;
    };
    // A NaN peak must read as level 0 and leave the other side's half of the word intact.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 0, 0},
        {1, 1, 64 | 64 << 16},
        {0.5f, 0.25f, 32 | 16 << 16},
        {0.0f, 1.0f, 64 << 16},
        {0.004f, 0.01f, 0 | 1 << 16},       // rounds to nearest
        {2000.0f, 0.0f, 0xFFFF},            // capped to its 16 bits
        {nan, 0.5f, 32 << 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.right);
        EXPECT_EQ(levelWord({c.left, c.right}), c.word);
    }
}

TEST(SoundMixing, OutputAppliesTheVolumeAndClips) {
    struct Case {
        float in;
        uint32_t volume;
        int16_t out;
    };
    const Case cases[] = {
        {0.5f, 100, 16384},  {0.5f, 50, 8192},   {-0.5f, 50, -8192}, {0.9f, 0, 0},
        {1.0f, 100, 32767},  {-1.0f, 100, -32768}, {3.0f, 100, 32767}, {-3.0f, 100, -32768},
        {0.5f, 250, 16384},  // above 100 counts as 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " at " << c.volume);
        // Starts at a value no case expects, so a call that wrote nothing would fail.
        int16_t out = 1;
        writeOutput(&c.in, 1, c.volume, &out);
        EXPECT_EQ(out, c.out);
    }
}

// Builds the WavInfo directly, without parseWav, so tests can also pass layouts the parser
// refuses. It points into `data`, so the vector must outlive the result.
WavInfo pcm(const std::vector<uint8_t>& data, uint16_t channels, uint16_t bits, uint32_t rate) {
    WavInfo w;
    w.frequency = rate;
    w.channels = channels;
    w.bitsPerSample = bits;
    w.data = data.data();
    w.dataBytes = static_cast<uint32_t>(data.size());
    return w;
}

TEST(SoundMixing, RendersMono8BitToBothSidesAndStopsAtTheEnd) {
    const std::vector<uint8_t> data = {128, 192, 64, 0};
    const WavInfo w = pcm(data, 1, 8, 44100);
    double position = 0;
    // The 9.0 fill lies outside the range PCM can produce, which makes any write beyond the fourth
    // frame visible.
    std::vector<float> out(20, 9.0f);
    ASSERT_EQ(renderPcm(w, position, 44100, out.data(), 10), 4u);
    const float expected[] = {0.0f, 0.5f, -0.5f, -1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    EXPECT_EQ(out[8], 9.0f);  // nothing written past the frames returned
    // The position now stands at 4, the end of the data, so a further call writes nothing.
    EXPECT_EQ(renderPcm(w, position, 44100, out.data(), 10), 0u);
}

TEST(SoundMixing, RendersStereo16BitSidesApart) {
    // Frames (left, right): (16384, -16384), (-32768, 32767).
    const std::vector<uint8_t> data = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x80, 0xFF, 0x7F};
    const WavInfo w = pcm(data, 2, 16, 22050);
    double position = 0;
    float out[4];
    ASSERT_EQ(renderPcm(w, position, 22050, out, 2), 2u);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[2], -1.0f);
    // 32767 / 32768 falls about 0.00003 short of 1, hence the tolerance.
    EXPECT_NEAR(out[3], 1.0f, 1e-4);
}

TEST(SoundMixing, ResamplesToTheOutputRateWithInterpolation) {
    const std::vector<uint8_t> data = {128, 192, 128};  // 0, 0.5, 0
    const WavInfo w = pcm(data, 1, 8, 11025);
    double position = 0;
    std::vector<float> out(2 * 16);
    // Twice the data's rate: every frame and the midpoints between them; the
    // last frame holds its value rather than reading past the data.
    ASSERT_EQ(renderPcm(w, position, 22050, out.data(), 16), 6u);
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;

    // Rendering in pieces continues where the last piece stopped.
    position = 0;
    ASSERT_EQ(renderPcm(w, position, 22050, out.data(), 3), 3u);
    // Three steps of 11025 / 22050 = 0.5 each; the next piece therefore begins halfway between
    // frames 1 and 2, at 0.25.
    EXPECT_DOUBLE_EQ(position, 1.5);
    ASSERT_EQ(renderPcm(w, position, 22050, out.data(), 16), 3u);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
}

TEST(SoundMixing, RendersNothingFromEmptyOrUnusableData) {
    const std::vector<uint8_t> data = {1, 2, 3, 4};
    float out[8];
    double position = 0;
    WavInfo empty = pcm(data, 2, 16, 22050);
    // The layout stays valid here, so it is the frame total of zero that ends the loop before its
    // first pass.
    empty.dataBytes = 0;
    EXPECT_EQ(renderPcm(empty, position, 44100, out, 4), 0u);
    // No channels means no frame size, which has to be caught before the data length is divided by
    // it.
    const WavInfo noLayout = pcm(data, 0, 16, 22050);
    EXPECT_EQ(renderPcm(noLayout, position, 44100, out, 4), 0u);
    const WavInfo ok = pcm(data, 2, 16, 22050);
    // The data is usable this time; the zero output rate alone must stop the call, as it would be
    // the divisor of the step.
    EXPECT_EQ(renderPcm(ok, position, 0, out, 4), 0u);
}

}  // namespace
