/*
 * Checks parseWav against WAV files that writeTestWav builds in memory. The accepting tests
 * compare the parsed fields with the values the file was made from, and `info.data` with an
 * address inside the test's own vector, so that vector must not be resized between the parse and
 * the comparison. The rejecting test spoils a valid file through the header offsets below, which
 * hold only while writeTestWav keeps its 44-byte header.
 */
#include "audio/wav_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "testkit/wav_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, as RIFF does. The index is not checked, so `at + 1` must lie inside
// `b`.
void set16(Bytes& b, size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}

// The low half goes first: 0xFFFFFFF0 becomes the bytes F0 FF FF FF.
void set32(Bytes& b, size_t at, uint32_t v) {
    set16(b, at, v & 0xFFFF);
    set16(b, at + 2, v >> 16);
}

// Offsets in the 44-byte header writeTestWav produces.
constexpr size_t FormatTag = 20, Channels = 22, Rate = 24, Bits = 34, DataTag = 36,
                 DataSize = 40, DataStart = 44;

TEST(WavFormat, ReadsEverySupportedLayout) {
    struct Case {
        uint16_t channels, bits;
        uint32_t frequency;
    };
    const Case cases[] = {{1, 8, 8000}, {2, 8, 11025}, {1, 16, 22050}, {2, 16, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        const Bytes wav = writeTestWav({c.frequency, c.channels, c.bits, 300, 0.5});
        WavInfo info;
        ASSERT_TRUE(parseWav(wav.data(), wav.size(), info));
        EXPECT_EQ(info.frequency, c.frequency);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bitsPerSample, c.bits);
        EXPECT_EQ(info.data, wav.data() + DataStart);
        // 300 frames of two 16-bit channels give 300 * 2 * 16 / 8 = 1200 bytes.
        EXPECT_EQ(info.dataBytes, 300u * c.channels * c.bits / 8);
    }
}

TEST(WavFormat, SkipsOtherChunksWithTheirPadding) {
    Bytes wav = writeTestWav({22050, 1, 8, 10, 0.5});
    // An odd-sized chunk between "fmt " and "data", padded to an even size.
    const Bytes extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The 12 bytes go in at offset 36 and push the "data" tag to 48 and the samples to 56. The
    // chunk states a size of 3 but takes 4 bytes, so a parser that stepped by the stated size
    // would land on the padding byte and miss the tag.
    wav.insert(wav.begin() + DataTag, extra.begin(), extra.end());
    WavInfo info;
    ASSERT_TRUE(parseWav(wav.data(), wav.size(), info));
    EXPECT_EQ(info.data, wav.data() + DataStart + extra.size());
    EXPECT_EQ(info.dataBytes, 10u);
}

TEST(WavFormat, CutsADataChunkLongerThanTheBlockToWholeFrames) {
    Bytes wav = writeTestWav({22050, 2, 16, 100, 0.5});
    // A size this close to 2^32 also catches a bounds check done in 32 bits: 44 + 0xFFFFFFF0 wraps
    // round to 28, which would look as if it fitted.
    set32(wav, DataSize, 0xFFFFFFF0u);
    // Of 400 sample bytes 397 remain, which is 99 frames of 4 bytes and one byte over.
    wav.resize(wav.size() - 3);  // the last frame is incomplete
    WavInfo info;
    ASSERT_TRUE(parseWav(wav.data(), wav.size(), info));
    EXPECT_EQ(info.dataBytes, 99u * 4);
}

TEST(WavFormat, RejectsWhatItCannotPlay) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    // Offset 16 holds the size of the "fmt " chunk and offset 12 its tag. Overwriting that tag
    // with "data" makes the first chunk a data chunk with no "fmt " before it.
    const Case cases[] = {
        {"shorter than the RIFF header", [](Bytes& b) { b.resize(11); }},
        {"not RIFF", [](Bytes& b) { b[0] = 'X'; }},
        {"not WAVE", [](Bytes& b) { b[8] = 'X'; }},
        {"compressed format", [](Bytes& b) { set16(b, FormatTag, 2); }},
        {"float format", [](Bytes& b) { set16(b, FormatTag, 3); }},
        {"no channels", [](Bytes& b) { set16(b, Channels, 0); }},
        {"three channels", [](Bytes& b) { set16(b, Channels, 3); }},
        {"24-bit samples", [](Bytes& b) { set16(b, Bits, 24); }},
        {"rate 0", [](Bytes& b) { set32(b, Rate, 0); }},
        {"fmt chunk too small", [](Bytes& b) { set32(b, 16, 14); }},
        {"block ends inside fmt", [](Bytes& b) { b.resize(30); }},
        {"block ends before data", [](Bytes& b) { b.resize(DataTag); }},
        {"no data chunk", [](Bytes& b) { std::memcpy(&b[DataTag], "junk", 4); }},
        {"chunk size runs past the end", [](Bytes& b) { set32(b, 16, 0xFFFFFFFFu); }},
        {"data before fmt", [](Bytes& b) { std::memcpy(&b[12], "data", 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one case's damage does not reach the next.
        Bytes wav = writeTestWav({22050, 2, 16, 50, 0.5});
        c.spoil(wav);
        WavInfo info;
        EXPECT_FALSE(parseWav(wav.data(), wav.size(), info));
    }
    WavInfo info;
    // The size is not zero here, so the null pointer itself has to be noticed before a byte is
    // read.
    EXPECT_FALSE(parseWav(nullptr, 100, info));
}

}  // namespace
