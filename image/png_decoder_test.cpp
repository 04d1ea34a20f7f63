#include "image/png_decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "testkit/test_pictures.h"
#include "image/png_encoder.h"

namespace {

// Decodes from a block exactly the size of the data, so that a read past its
// end is a fault the sanitizers see.
Image* decode(std::vector<uint8_t> data) {
    data.shrink_to_fit();
    return decodePng(data.data(), uint32_t(data.size()));
}

// Offset of the first chunk of the given type in a PNG file.
size_t chunkOffset(const std::vector<uint8_t>& png, const char* type) {
    // Chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, its data
    // and a 4-byte CRC, hence the step of 12 + length: a header chunk at 8 with 13 data bytes puts
    // the next chunk at 33.
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + long(at) + 4)) return at;
        at += 12 + length;
    }
    // Not found gives the file size. The callers use the offset unchecked, so they must ask for a
    // type the file contains.
    return png.size();
}

TEST(PngDecoder, RgbAndRgbaComeOutAsStored) {
    const std::vector<uint8_t> rgb = {200, 100, 50, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PngLayout rgbLayout;
    rgbLayout.colorType = 2;
    Image* image = decode(encodePng(2, 2, rgb.data(), rgbLayout));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bitsPerPixel, 24);
    EXPECT_EQ(pixelBytes(image), rgb);
    freeImage(image);

    // The alphas are partial, zero and full. The pixel with alpha 0 keeps its colour 1, 2, 3,
    // which shows that decoding does not premultiply.
    const std::vector<uint8_t> rgba = {200, 100, 50, 128, 1, 2, 3, 0, 4, 5, 6, 255};
    image = decode(encodePng(3, 1, rgba.data(), PngLayout{}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitsPerPixel, 32);
    EXPECT_EQ(pixelBytes(image), rgba);
    freeImage(image);
}

TEST(PngDecoder, InterlacedEqualsPlain) {
    // Neither 13 nor 9 is a multiple of 8, so the interlace pattern ends in incomplete blocks on
    // both edges.
    const std::vector<uint8_t> pixels = noiseBytes(13 * 9 * 4, 7);
    PngLayout interlaced;
    interlaced.interlaced = true;
    Image* plain = decode(encodePng(13, 9, pixels.data(), PngLayout{}));
    Image* adam7 = decode(encodePng(13, 9, pixels.data(), interlaced));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(adam7, nullptr);
    // Both results are compared with the source and not just with each other, so an error common
    // to both paths cannot hide.
    EXPECT_EQ(pixelBytes(plain), pixels);
    EXPECT_EQ(pixelBytes(adam7), pixels);
    freeImage(plain);
    freeImage(adam7);
}

// Pictures that are not 8-bit RGB or RGBA come out as one of the two.
TEST(PngDecoder, OtherColourTypesAndDepthsBecomeEightBitColour) {
    // `stored` holds samples as the file packs them, several to a byte below 8 bits, while
    // `expected` holds one byte per channel after conversion. `bits` is 32 where the layout has an
    // alpha channel or transparency data, else 24.
    struct Case {
        const char* name;
        PngLayout layout;
        int32_t width;
        std::vector<uint8_t> stored;
        int32_t bits;
        std::vector<uint8_t> expected;
    };
    // In the 1-bit case the top three bits 1, 0, 1 become 255, 0, 255. The transparent grey is the
    // two-byte value 5, so only the pixel 5 gets alpha 0. The 4-bit byte 0x01 holds indexes 0 and
    // 1; only entry 0 has a transparency value, 77, and entry 1 defaults to 255. The 16-bit
    // samples keep their high byte: 0x1234 becomes 0x12.
    const Case cases[] = {
        {"grey", {0, 8, false, {}, {}}, 2, {7, 200}, 24, {7, 7, 7, 200, 200, 200}},
        {"grey 1-bit", {0, 1, false, {}, {}}, 3, {0b10100000}, 24, {255, 255, 255, 0, 0, 0, 255, 255, 255}},
        {"grey with alpha", {4, 8, false, {}, {}}, 1, {9, 99}, 32, {9, 9, 9, 99}},
        {"grey with transparent colour", {0, 8, false, {}, {0, 5}}, 2, {5, 6}, 32, {5, 5, 5, 0, 6, 6, 6, 255}},
        {"palette", {3, 8, false, {1, 2, 3, 4, 5, 6}, {}}, 2, {1, 0}, 24, {4, 5, 6, 1, 2, 3}},
        {"palette 4-bit with alpha", {3, 4, false, {1, 2, 3, 4, 5, 6}, {77}}, 2, {0x01}, 32, {1, 2, 3, 77, 4, 5, 6, 255}},
        {"RGB 16-bit", {2, 16, false, {}, {}}, 1, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, 24, {0x12, 0x56, 0x9A}},
        {"RGBA 16-bit", {6, 16, false, {}, {}}, 1, {1, 0, 2, 0, 3, 0, 4, 0}, 32, {1, 2, 3, 4}},
        {"interlaced palette", {3, 8, true, {1, 2, 3, 4, 5, 6}, {}}, 2, {1, 0}, 24, {4, 5, 6, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Image* image = decode(encodePng(c.width, 1, c.stored.data(), c.layout));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->bitsPerPixel, c.bits) << c.name;
        EXPECT_EQ(pixelBytes(image), c.expected) << c.name;
        freeImage(image);
    }
}

TEST(PngDecoder, MissingEndChunkStillGivesTheWholePicture) {
    const std::vector<uint8_t> pixels = noiseBytes(4 * 4 * 4, 3);
    std::vector<uint8_t> png = encodePng(4, 4, pixels.data(), PngLayout{});
    // Cutting here leaves all the image data in place, so the error comes from png_read_end, after
    // the last row is stored, and the error path still returns the picture.
    png.resize(chunkOffset(png, "IEND"));
    Image* image = decode(png);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelBytes(image), pixels);
    freeImage(image);
}

TEST(PngDecoder, DataEndingAmongTheRowsKeepsTheRowsRead) {
    // Noise does not compress, so its image data spans several chunks, and
    // a file cut inside the second one ends the rows part-way down.
    const int32_t width = 64, height = 64;
    const std::vector<uint8_t> pixels = noiseBytes(size_t(width) * height * 3, 11);
    PngLayout layout;
    layout.colorType = 2;
    std::vector<uint8_t> png = encodePng(width, height, pixels.data(), layout);
    const size_t first = chunkOffset(png, "IDAT");
    // The low two length bytes are enough, because the picture has only 12288 pixel bytes and
    // noise barely grows when packed.
    const size_t firstLength = size_t(png[first + 2]) << 8 | png[first + 3];
    // A second chunk must exist, or the resize below would lengthen the file with zeros instead of
    // cutting it.
    ASSERT_LT(first + 12 + firstLength, png.size());
    // Keeps the first chunk with its 12 bytes of framing, then 100 bytes of the next: 8 of length
    // and type, 92 of data.
    png.resize(first + 12 + firstLength + 100);
    Image* image = decode(png);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->height, height);
    const size_t rowSize = size_t(width) * 3;
    const std::vector<uint8_t> decoded = pixelBytes(image);
    // The first row proves that decoding began. The last must still be zero, as createImage left
    // it, which proves that the cut took effect.
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.begin() + long(rowSize), pixels.begin()));
    EXPECT_EQ(std::vector<uint8_t>(decoded.end() - long(rowSize), decoded.end()),
              std::vector<uint8_t>(rowSize, 0));
    freeImage(image);
}

TEST(PngDecoder, RefusedData) {
    const std::vector<uint8_t> pixel = {1, 2, 3, 4};
    const std::vector<uint8_t> good = encodePng(1, 1, pixel.data(), PngLayout{});
    std::vector<uint8_t> halfSignature = good;
    halfSignature[5] = 0;
    std::vector<uint8_t> badHeaderCrc = good;
    // Skips the length and type (8) and the 13 header bytes to reach the first CRC byte; flipping
    // one bit leaves the header fields themselves intact.
    badHeaderCrc[chunkOffset(good, "IHDR") + 8 + 13] ^= 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    // These all fail before a picture is reserved, so null is expected and not a partial picture.
    // The 20-byte file holds the signature, the chunk's length and type, and 4 of its 13 header
    // bytes. The empty one fails on the first read request.
    const Case cases[] = {
        {"first four signature bytes only", {0x89, 'P', 'N', 'G'}},
        {"signature broken after four bytes", halfSignature},
        {"header CRC wrong", badHeaderCrc},
        {"ends inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.data), nullptr) << c.name;
}

// A header whose byte count does not fit in 32 bits is refused, not wrapped.
TEST(PngDecoder, RefusesPicturesTooLargeToCount) {
    const std::vector<uint8_t> pixel = {1, 2, 3, 4};
    std::vector<uint8_t> png = encodePng(1, 1, pixel.data(), PngLayout{});
    const size_t ihdr = chunkOffset(png, "IHDR");
    // 65536 × 16385 pixels × 4 bytes wraps to 262144 in 32 bits.
    const uint8_t size[8] = {0, 1, 0, 0, 0, 0, 0x40, 0x01};
    std::copy(size, size + 8, png.begin() + long(ihdr) + 8);
    // The CRC covers the type and the data, 4 + 13 = 17 bytes, but not the length. Without a fresh
    // value libpng would reject the header for its checksum and the size would never be tested.
    const uLong crc = crc32(0, png.data() + ihdr + 4, 17);
    // Stored high byte first, right after the 13 data bytes: 8 + 13 = 21.
    for (int i = 0; i < 4; ++i) png[ihdr + 21 + i] = uint8_t(crc >> (24 - 8 * i));
    EXPECT_EQ(decode(png), nullptr);
}

PngLayout layoutOf(int colorType, int bitDepth) {
    PngLayout layout;
    layout.colorType = colorType;
    layout.bitDepth = bitDepth;
    return layout;
}

// The same picture with the width and height its header declares replaced.
std::vector<uint8_t> withDeclaredSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    // Works on its own copy and changes only the header; the image data still describes the
    // original picture, so the declared size is the one thing that is false.
    const size_t ihdr = chunkOffset(png, "IHDR");
    const uint8_t size[8] = {uint8_t(width >> 24),  uint8_t(width >> 16),  uint8_t(width >> 8),  uint8_t(width),
                             uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height)};
    std::copy(size, size + 8, png.begin() + long(ihdr) + 8);
    const uLong crc = crc32(0, png.data() + ihdr + 4, 17);
    for (int i = 0; i < 4; ++i) png[ihdr + 21 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

// Deflate expands its input at most about 1032 times: a header declaring more
// pixel bytes than the data at hand can hold is refused before the picture is
// reserved, while a real picture packed that tightly still decodes. The bound
// counts the bytes as stored, not as expanded to 8-bit colour.
TEST(PngDecoder, RefusesPicturesTheDataCannotHold) {
    const std::vector<uint8_t> rgbPixel = {1, 2, 3};
    const std::vector<uint8_t> rgb = encodePng(1, 1, rgbPixel.data(), layoutOf(2, 8));
    // One-bit samples fill a byte from the top, so 0x80 is a single white pixel.
    const std::vector<uint8_t> greyBit = {0x80};
    const std::vector<uint8_t> grey = encodePng(1, 1, greyBit.data(), layoutOf(0, 1));
    const std::vector<uint8_t> blackRgb(size_t(2000) * 2000 * 3, 0);
    // 500 bytes per row make 2,000,000 stored bytes, but 48,000,000 once expanded to 24 bits. A
    // bound on the expanded count would wrongly refuse this picture.
    const std::vector<uint8_t> blackGreyBits(size_t(4000) / 8 * 4000, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        int32_t width, height;  // 0: refused
    };
    // The first header declares 48,000,000 pixel bytes, which need at least 46512 bytes of file at
    // 1032 to one. The second declares rows of 2500 bytes, 10,000,000 in all, and needs 9690. A
    // one-pixel file is far shorter than either.
    const Case cases[] = {
        {"RGB header of 4000 x 4000 over one pixel's data", withDeclaredSize(rgb, 4000, 4000), 0, 0},
        {"1-bit grey header of 20000 x 4000 over one pixel's data", withDeclaredSize(grey, 20000, 4000), 0, 0},
        {"black RGB 2000 x 2000", encodePng(2000, 2000, blackRgb.data(), layoutOf(2, 8)), 2000, 2000},
        {"black 1-bit grey 4000 x 4000",
         encodePng(4000, 4000, blackGreyBits.data(), layoutOf(0, 1)), 4000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file decodes to null as well, so without this check a refusal case could pass
        // for the wrong reason.
        ASSERT_FALSE(c.png.empty());
        Image* image = decode(c.png);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        // Only the size is checked here; the point is that the bound lets highly compressed
        // pictures through.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        freeImage(image);
    }
}

// Two decodes at once, each in its own thread, do not meet: each reads its
// own data to the right pixels, and one that fails among its rows (a cut
// file) neither disturbs nor is disturbed by the other. Each decodes a few
// dozen times while the other runs, so that their reads interleave.
TEST(PngDecoder, DecodesInTwoThreadsAtOnceKeepApart) {
    const int32_t width = 128, height = 128;
    const std::vector<uint8_t> whole = noiseBytes(size_t(width) * height * 4, 21);
    const std::vector<uint8_t> wholePng = encodePng(width, height, whole.data(), PngLayout{});
    const std::vector<uint8_t> other = noiseBytes(size_t(width) * height * 4, 22);
    std::vector<uint8_t> cutPng = encodePng(width, height, other.data(), PngLayout{});
    cutPng.resize(cutPng.size() / 2);
    const size_t rowSize = size_t(width) * 4;

    std::atomic<int> ready{0};
    auto run = [&](const std::vector<uint8_t>& png, bool cut, int* wrong) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        for (int round = 0; round < 40; ++round) {
            Image* image = decode(png);
            if (!image || image->width != width || image->height != height) {
                ++*wrong;
                freeImage(image);
                continue;
            }
            const std::vector<uint8_t> got = pixelBytes(image);
            freeImage(image);
            if (!cut) {
                *wrong += got != whole;
                continue;
            }
            // The first row is the picture's; the last was never read.
            *wrong += !std::equal(got.begin(), got.begin() + long(rowSize), other.begin()) ||
                      std::vector<uint8_t>(got.end() - long(rowSize), got.end()) != std::vector<uint8_t>(rowSize, 0);
        }
    };
    int wrongWhole = 0, wrongCut = 0;
    std::thread first(run, std::cref(wholePng), false, &wrongWhole);
    std::thread second(run, std::cref(cutPng), true, &wrongCut);
    first.join();
    second.join();
    EXPECT_EQ(wrongWhole, 0) << "decodes of the whole picture that came out wrong, of 40";
    EXPECT_EQ(wrongCut, 0) << "decodes of the cut picture that came out wrong, of 40";
}

}  // namespace
