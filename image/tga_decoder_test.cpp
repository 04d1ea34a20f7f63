/*
 * Builds TGA files in memory with makeTga, decodes them and compares either the pixel bytes or the
 * messages shown. The messages go through record into the list shown, which outlives a single
 * test; SetUp empties it, and tests that loop over cases empty it again for each case. Expected
 * lists hold whole messages, so an extra or missing one fails as well. Two tests lower the image
 * byte limit to tell a refusal for short data from one for memory, and put the old limit back.
 */
#include "image/tga_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_pictures.h"

namespace {

// The messages the decoder showed, as "caption: text".
std::vector<std::string> shown;
// The decoder takes a plain function pointer, which can carry no state, so the messages are kept
// in a variable outside the fixture.
void record(const char* text, const char* caption, bool) { shown.push_back(std::string(caption) + ": " + text); }

class TgaDecoder : public ::testing::Test {
protected:
    void SetUp() override { shown.clear(); }

    // Decodes from a block exactly the size of the file, so that a read past
    // its end is a fault the sanitizers see.
    Image* decode(const std::vector<uint8_t>& file) {
        exact_ = file;
        // After a longer file the vector would keep its larger block; this asks for one of the new
        // size.
        exact_.shrink_to_fit();
        return decodeTga(exact_.data(), uint32_t(exact_.size()), record);
    }

    std::vector<std::string> messages() const { return shown; }

    std::vector<uint8_t> exact_;
};

// The space at the end belongs to the message.
const std::string invalidType = "Invalid Image: TGALoader: TGA file be type 2 or type 10 ";
const std::string invalidInfo = "ERROR: TGALoader: Invalid texture information";
const std::string tooMany = "ERROR: TGALoader: Too many pixels read";
const std::string tooShort = "ERROR: TGALoader: Pixel data ends before the picture is complete";

TEST_F(TgaDecoder, UncompressedPixelsComeOutRedGreenBlueInFileRowOrder) {
    // The arguments are type, width, height, depth and the bytes after the header; an optional
    // last one sets the image descriptor.
    Image* one = decode(makeTga(2, 1, 1, 24, {0x10, 0x20, 0x30}));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->bitsPerPixel, 24);
    EXPECT_EQ(pixelBytes(one), (std::vector<uint8_t>{0x30, 0x20, 0x10}));
    freeImage(one);

    // Rows stay in file order, alpha stays in byte 3.
    Image* rgba = decode(makeTga(2, 1, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->width, 1);
    EXPECT_EQ(rgba->height, 2);
    EXPECT_EQ(pixelBytes(rgba), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    freeImage(rgba);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TgaDecoder, ImageDescriptorHasNoEffect) {
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Image* bottomUp = decode(makeTga(2, 2, 2, 24, pixels, 0x00));
    // Bit 0x20 marks the top row as first in the file. The decoder skips this byte, so both files
    // must give the same rows.
    Image* topDown = decode(makeTga(2, 2, 2, 24, pixels, 0x20));
    ASSERT_NE(bottomUp, nullptr);
    ASSERT_NE(topDown, nullptr);
    EXPECT_EQ(pixelBytes(bottomUp), pixelBytes(topDown));
    freeImage(bottomUp);
    freeImage(topDown);
}

TEST_F(TgaDecoder, RunLengthPacketsRunAcrossRows) {
    // 3 × 2 at 24 bits: a run of 4 crosses the row end, then a raw packet of 2.
    const std::vector<uint8_t> packets = {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    Image* image = decode(makeTga(10, 3, 2, 24, packets));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelBytes(image), (std::vector<uint8_t>{3, 2, 1, 3, 2, 1, 3, 2, 1,  //
                                                    3, 2, 1, 6, 5, 4, 9, 8, 7}));
    freeImage(image);

    // The same pixels stored uncompressed decode to the same record.
    Image* plain = decode(makeTga(2, 3, 2, 24, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_NE(plain, nullptr);
    Image* again = decode(makeTga(10, 3, 2, 24, packets));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pixelBytes(plain), pixelBytes(again));
    freeImage(plain);
    freeImage(again);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TgaDecoder, RunAndRawPacketsOfOneColourAgree) {
    Image* run = decode(makeTga(10, 2, 1, 32, {0x81, 9, 8, 7, 6}));
    Image* raw = decode(makeTga(10, 2, 1, 32, {0x01, 9, 8, 7, 6, 9, 8, 7, 6}));
    ASSERT_NE(run, nullptr);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(pixelBytes(run), pixelBytes(raw));
    EXPECT_EQ(pixelBytes(run), (std::vector<uint8_t>{7, 8, 9, 6, 7, 8, 9, 6}));
    freeImage(run);
    freeImage(raw);
}

TEST_F(TgaDecoder, PacketHeaderGivesItsPixelCount) {
    struct Case {
        uint8_t header;
        uint16_t pixels;
    };
    // Both ends of each packet kind: runs give header - 127, so 128 is 1 pixel and 255 is 128; raw
    // packets give header + 1, so 0 is 1 pixel and 127 is 128.
    for (Case c : {Case{128, 1}, Case{255, 128}, Case{0, 1}, Case{127, 128}}) {
        const bool run = c.header >= 128;
        std::vector<uint8_t> packet = {c.header};
        // A run stores its pixel once, a raw packet stores each one.
        for (int i = 0; i < (run ? 1 : c.pixels); ++i) packet.insert(packet.end(), {1, 2, 3});
        // Exactly that many pixels decode cleanly; one pixel fewer overflows.
        Image* exact = decode(makeTga(10, c.pixels, 1, 24, packet));
        EXPECT_NE(exact, nullptr) << int(c.header);
        freeImage(exact);
        EXPECT_TRUE(messages().empty()) << int(c.header);
        // A picture one pixel narrower than 1 would have width 0 and be refused for its header
        // instead.
        if (c.pixels > 1) {
            EXPECT_EQ(decode(makeTga(10, c.pixels - 1, 1, 24, packet)), nullptr);
            EXPECT_EQ(messages(), std::vector<std::string>{tooMany}) << int(c.header);
        }
        // SetUp runs once per test, not per case, so the overflow message has to go before the
        // next header.
        shown.clear();
    }
}

TEST_F(TgaDecoder, RefusalsShowTheirMessage) {
    std::vector<uint8_t> idField = makeTga(2, 1, 1, 24, {1, 2, 3});
    // The decoder compares bytes 0 to 11 as a block, so a change to any of them is reported as a
    // wrong type. Byte 11 is the last one compared.
    idField[0] = 1;
    std::vector<uint8_t> colourMap = makeTga(2, 1, 1, 24, {1, 2, 3});
    colourMap[1] = 1;
    std::vector<uint8_t> xOrigin = makeTga(2, 1, 1, 24, {1, 2, 3});
    xOrigin[8] = 4;
    std::vector<uint8_t> yOrigin = makeTga(10, 1, 1, 24, {0x80, 1, 2, 3});
    yOrigin[11] = 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::string message;
    };
    // Short run-length data is caught at different points. With no packets it fails the size check
    // before the picture is reserved. The cut raw packet passes that check with 9 bytes against 4,
    // then asks for 12 bytes where 8 are left. 0x81 gives 2 of 3 pixels before the data ends. In
    // the overflow case 0x82 and 0x01 give 3 + 2 = 5 pixels for a picture of 4.
    const Case cases[] = {
        {"colour-mapped type 1", makeTga(1, 1, 1, 24, {1, 2, 3}), invalidType},
        {"ID field", idField, invalidType},
        {"colour map", colourMap, invalidType},
        {"x origin", xOrigin, invalidType},
        {"y origin", yOrigin, invalidType},
        {"shorter than the type bytes", {0, 0, 2, 0, 0}, invalidType},
        {"one byte", {0}, invalidType},
        {"depth 16", makeTga(2, 1, 1, 16, {1, 2}), invalidInfo},
        {"depth 8", makeTga(10, 1, 1, 8, {0x80, 1}), invalidInfo},
        {"width 0", makeTga(2, 0, 1, 24, {}), invalidInfo},
        {"height 0", makeTga(10, 1, 0, 24, {}), invalidInfo},
        {"header cut before the depth", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, invalidInfo},
        {"pixels cut short", makeTga(2, 2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), tooShort},
        {"no pixels at all", makeTga(2, 1, 1, 32, {}), tooShort},
        {"no packets", makeTga(10, 1, 1, 24, {}), tooShort},
        {"raw packet cut short", makeTga(10, 4, 1, 24, {0x03, 1, 2, 3, 4, 5, 6, 7, 8}), tooShort},
        {"run packet without its pixel", makeTga(10, 2, 1, 24, {0x00, 1, 2, 3, 0x80, 1}), tooShort},
        {"packets run out", makeTga(10, 3, 1, 24, {0x81, 1, 2, 3}), tooShort},
        {"packets overflow the picture", makeTga(10, 2, 2, 24, {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
         tooMany},
        {"huge picture, no pixels", makeTga(2, 65535, 65535, 32, {1, 2, 3, 4}), tooShort},
    };
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_EQ(decode(c.file), nullptr) << c.name;
        EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.name;
    }
}

TEST_F(TgaDecoder, NullDataGivesNullSilently) {
    // Calls the decoder directly, since the fixture's decode passes on a vector's data. The size
    // of 100 shows that null is refused before any byte is read.
    EXPECT_EQ(decodeTga(nullptr, 100, record), nullptr);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TgaDecoder, PictureAboveTheByteLimitCannotBeReserved) {
    // The picture needs 2 × 2 × 3 = 12 bytes and its data is complete, so the limit of 11 leaves
    // the reservation as the only step that can fail.
    const uint32_t previous = setImageByteLimit(11);
    EXPECT_EQ(decode(makeTga(2, 2, 2, 24, std::vector<uint8_t>(12, 1))), nullptr);
    // The limit holds beyond this test, so the old value goes back at once.
    setImageByteLimit(previous);
    EXPECT_EQ(messages(), std::vector<std::string>{"ERROR: TGALoader: Could not allocate memory for image"});
}

// Run-length data too short for the fewest packets the picture needs (one
// per 128 pixels, each a header byte and a pixel) is refused before the
// picture is reserved: with the byte limit below the picture's size, the
// refusal names the short data, not the memory.
TEST_F(TgaDecoder, ShortRunLengthDataIsRefusedBeforeReserving) {
    const uint32_t pictureBytes = 129 * 3;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t byteLimit;
        std::string message;  // empty: decodes
    };
    // 129 pixels: at least two packets of a header byte and a pixel, 8 bytes.
    const std::vector<uint8_t> fewest = {0xFF, 1, 2, 3, 0x80, 4, 5, 6};
    const std::vector<uint8_t> oneShort(fewest.begin(), fewest.end() - 1);
    // The second and third cases share a limit of 386 bytes for a picture of 387. Enough data gets
    // as far as the reservation and fails there; one byte less is refused earlier, which proves
    // the order of the checks. The huge picture needs at least 33553409 packets of 5 bytes and has
    // one.
    const Case cases[] = {
        {"fewest packets", makeTga(10, 129, 1, 24, fewest), UINT32_MAX, ""},
        {"fewest packets, above the limit", makeTga(10, 129, 1, 24, fewest), pictureBytes - 1,
         "ERROR: TGALoader: Could not allocate memory for image"},
        {"one byte short, above the limit", makeTga(10, 129, 1, 24, oneShort), pictureBytes - 1, tooShort},
        {"huge picture, one packet", makeTga(10, 65535, 65535, 32, {0xFF, 1, 2, 3, 4}), UINT32_MAX, tooShort},
    };
    for (const Case& c : cases) {
        shown.clear();
        const uint32_t previous = setImageByteLimit(c.byteLimit);
        Image* image = decode(c.file);
        // Restored before the checks, so the low limit covers nothing but the decoding.
        setImageByteLimit(previous);
        EXPECT_EQ(image != nullptr, c.message.empty()) << c.name;
        EXPECT_EQ(messages(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.name;
        if (image) freeImage(image);
    }
}

}  // namespace
