/*
 * Encodes small pictures in memory, decodes them and checks either the samples within a tolerance
 * or a null result. The refusal tests feed wrong component counts, shortened files, an overlong
 * marker and noise, since the decoder must give up instead of waiting for bytes that never come. A
 * decoded picture belongs to the test, which frees it.
 */
#include "image/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "testkit/test_pictures.h"

namespace {

// Decodes from a block exactly the size of the data.
Image* decode(std::vector<uint8_t> data) {
    // The vector is a copy, so shrinking it leaves the caller's data alone.
    data.shrink_to_fit();
    return decodeJpeg(data.data(), uint32_t(data.size()));
}

// Lossy coding moves samples by a step or two even at the best quality.
void expectNear(const Image* image, const std::vector<uint8_t>& expected) {
    const size_t count = size_t(image->width) * image->height * bytesPerPixel(image->bitsPerPixel);
    // A fatal failure leaves this helper before the loop can index past the expected bytes.
    ASSERT_EQ(count, expected.size());
    for (size_t i = 0; i < count; ++i)
        EXPECT_LE(std::abs(int(image->bytes[i]) - int(expected[i])), 2) << "byte " << i;
}

std::vector<uint8_t> repeat(const std::vector<uint8_t>& pixel, size_t times) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

TEST(JpegDecoder, ColourAndGreyPictures) {
    struct Case {
        const char* name;
        int components;
        bool progressive;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {
        {"colour", 3, false, {10, 120, 230}},
        {"progressive colour", 3, true, {230, 10, 120}},
        {"grey", 1, false, {77}},
    };
    for (const Case& c : cases) {
        // 128 copies of one pixel: a flat picture has no detail for lossy coding to blur, so the
        // small tolerance is enough.
        const std::vector<uint8_t> samples = repeat(c.pixel, 16 * 8);
        Image* image = decode(encodeJpeg(16, 8, c.components, samples, c.progressive));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->height, 8);
        EXPECT_EQ(image->bitsPerPixel, c.components * 8) << c.name;
        expectNear(image, samples);
        freeImage(image);
    }
}

TEST(JpegDecoder, FourComponentsAreRefused) {
    const std::vector<uint8_t> samples = repeat({1, 2, 3, 4}, 8 * 8);
    EXPECT_EQ(decode(encodeJpeg(8, 8, 4, samples)), nullptr);
}

// Cut anywhere before its last scan line, a file ends the decode with null
// and is never read past.
TEST(JpegDecoder, DataEndingEarlyEndsTheDecode) {
    // The two modes stop in different places: a shortened progressive file can end the decode in
    // jpeg_start_decompress, a baseline one in the scan line loop.
    for (bool progressive : {false, true}) {
        const std::vector<uint8_t> file = encodeJpeg(24, 24, 3, noiseBytes(24 * 24 * 3, 5), progressive);
        for (size_t cut : {size_t(2), size_t(30), file.size() / 2, file.size() - 40}) {
            Image* image = decode(std::vector<uint8_t>(file.begin(), file.begin() + long(cut)));
            EXPECT_EQ(image, nullptr) << "cut at " << cut << (progressive ? " progressive" : "");
            // Does nothing for the expected null; it matters only when the expectation above
            // fails.
            freeImage(image);
        }
    }
}

TEST(JpegDecoder, MarkerLongerThanTheDataIsRefused) {
    std::vector<uint8_t> file = encodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 9));
    // A comment segment claiming 0xFFF0 bytes right after the JFIF segment.
    const std::vector<uint8_t> comment = {0xFF, 0xFE, 0xFF, 0xF0, 'x'};
    // Keeps the 2-byte start marker and the 18-byte JFIF segment. The comment then claims 65520
    // bytes with one present, so the source's skip must stop at the end of the buffer.
    file.resize(20);
    file.insert(file.end(), comment.begin(), comment.end());
    EXPECT_EQ(decode(file), nullptr);
}

TEST(JpegDecoder, GarbageIsRefused) {
    EXPECT_EQ(decode({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1}), nullptr);
    EXPECT_EQ(decode(noiseBytes(500, 1)), nullptr);
    // With size 0 the decoder still reserves one byte for its copy and skips the memcpy.
    EXPECT_EQ(decode({}), nullptr);
}

}  // namespace
