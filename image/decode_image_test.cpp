/*
 * Runs small pictures through the whole decode path: recognition by the first bytes, the decoder
 * for that format, then the conversions to 32-bit blue, green, red, alpha. Most inputs are encoded
 * in memory, copied into a PackageFile by fill and decoded by decodeBytes, which also records the
 * messages shown. Expected pixels are written as 0xAARRGGBB words. A test that gets a picture
 * releases it with freeImage.
 */
#include "image/decode_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/test_pictures.h"
#include "package/package.h"
#include "image/png_encoder.h"

namespace {

// Fills a file slot with a copy of `bytes` in a block of exactly that size,
// as a load would.
void fill(PackageFile* file, const std::vector<uint8_t>& bytes) {
    file->release();
    // Empty input still gets a one-byte block, since malloc(0) may return null and the slot would
    // then look as if nothing had been loaded.
    file->data.reset(static_cast<uint8_t*>(std::malloc(bytes.size() ? bytes.size() : 1)));
    if (!bytes.empty()) std::memcpy(file->data.get(), bytes.data(), bytes.size());
    file->size = uint32_t(bytes.size());
}

std::vector<uint32_t> pixelsOf(const Image* image) {
    // Needs a 32-bit picture, where each pixel is one word; the cast makes the multiplication run
    // in size_t.
    return {image->pixels, image->pixels + size_t(image->width) * image->height};
}

// The texts of the messages the decoders showed.
std::vector<std::string> shown;
// The list outlives each test, so a test that compares it clears it first.
void record(const char* text, const char*, bool) { shown.push_back(text); }

// The file is gone when this returns, so the picture must own its pixels. The caller frees it.
Image* decodeBytes(const std::vector<uint8_t>& bytes) {
    PackageFile file;
    fill(&file, bytes);
    return decodeImage(&file, record);
}

TEST(ImageRecognition, FormatIsToldByTheFirstBytes) {
    std::vector<uint8_t> jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
    std::vector<uint8_t> exif = jfif;
    exif[3] = 0xE1;
    std::vector<uint8_t> notJfif = jfif;
    notJfif[9] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        ImageFormat format;
    };
    // The JPEG signature needs bytes 0 to 3 and 6 to 9, so nine bytes are too few and one changed
    // letter is enough to fail. Each TGA signature compares eight bytes, including the zero in
    // byte 1 that a colour map replaces.
    const Case cases[] = {
        {"JFIF", jfif, ImageFormat::Jpeg},
        {"JPEG without JFIF first", exif, ImageFormat::Unknown},
        {"JPEG, other letters", notJfif, ImageFormat::Unknown},
        {"JFIF cut before its last letter", {jfif.begin(), jfif.end() - 1}, ImageFormat::Unknown},
        {"TGA type 2", {0, 0, 2, 0, 0, 0, 0, 0}, ImageFormat::Tga},
        {"TGA type 10", {0, 0, 10, 0, 0, 0, 0, 0, 9}, ImageFormat::Tga},
        {"TGA with a colour map", {0, 1, 2, 0, 0, 0, 0, 0}, ImageFormat::Unknown},
        {"TGA type 2, seven bytes", {0, 0, 2, 0, 0, 0, 0}, ImageFormat::Unknown},
        {"PNG", {0x89, 'P', 'N', 'G'}, ImageFormat::Png},
        {"three PNG bytes", {0x89, 'P', 'N'}, ImageFormat::Unknown},
        {"empty", {}, ImageFormat::Unknown},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> exact = c.data;
        exact.shrink_to_fit();
        // An empty vector's data() may be null; either the null check or the size check then gives
        // Unknown.
        EXPECT_EQ(recogniseImageFormat(exact.data(), uint32_t(exact.size())), c.format) << c.name;
    }
}

TEST(DecodeImage, NothingToDecodeGivesNull) {
    shown.clear();
    EXPECT_EQ(decodeImage(nullptr, record), nullptr);
    PackageFile nothingLoaded;
    EXPECT_EQ(decodeImage(&nothingLoaded, record), nullptr);
    EXPECT_EQ(decodeBytes({0x89, 'P', 'N'}), nullptr);
    EXPECT_EQ(decodeBytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}), nullptr);
    // 8 × 8 × 4 = 256 samples: decodeJpeg accepts only one or three components.
    EXPECT_EQ(decodeBytes(encodeJpeg(8, 8, 4, std::vector<uint8_t>(256, 1))), nullptr);
    EXPECT_TRUE(shown.empty());
}

TEST(DecodeImage, PngColourIsPremultipliedAndStoredBlueGreenRedAlpha) {
    const std::vector<uint8_t> rgba = {200, 100, 50, 128, 10, 20, 30, 255};
    Image* image = decodeBytes(encodePng(2, 1, rgba.data(), PngLayout{}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitsPerPixel, 32);
    // Alpha 128 scales 200, 100 and 50 to floor(200 × 128 / 255) = 100, 50 and 25, then red and
    // blue change places. Alpha 255 leaves the second pixel's values as they were.
    EXPECT_EQ(std::vector<uint8_t>(image->bytes, image->bytes + 8),
              (std::vector<uint8_t>{25, 50, 100, 128, 30, 20, 10, 255}));
    EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{0x80643219, 0xFF0A141E}));
    freeImage(image);
}

TEST(DecodeImage, PictureWithoutAlphaBecomesOpaque) {
    const std::vector<uint8_t> rgb = {200, 100, 50, 0, 0, 0};
    PngLayout layout;
    layout.colorType = 2;
    Image* png = decodeBytes(encodePng(1, 2, rgb.data(), layout));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(pixelsOf(png), (std::vector<uint32_t>{0xFFC86432, 0xFF000000}));
    freeImage(png);

    const std::vector<uint8_t> grey = {0x40, 0xC0};
    // libpng turns grey into 24-bit colour, so this picture also reaches expandTo32 with three
    // bytes per pixel.
    layout.colorType = 0;
    Image* greyPng = decodeBytes(encodePng(2, 1, grey.data(), layout));
    ASSERT_NE(greyPng, nullptr);
    EXPECT_EQ(pixelsOf(greyPng), (std::vector<uint32_t>{0xFF404040, 0xFFC0C0C0}));
    freeImage(greyPng);
}

// JPEG samples move by a step or two even at the best quality.
void expectChannelsNear(uint32_t pixel, uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
    // Alpha is compared exactly because expandTo32 sets it to 255; no JPEG loss touches it.
    EXPECT_EQ(pixel >> 24, alpha);
    EXPECT_NEAR(int(pixel >> 16 & 0xFF), red, 2);
    EXPECT_NEAR(int(pixel >> 8 & 0xFF), green, 2);
    EXPECT_NEAR(int(pixel & 0xFF), blue, 2);
}

TEST(DecodeImage, JpegKeepsItsColourWithAlpha255) {
    std::vector<uint8_t> samples;
    // One flat colour leaves no detail for the compression to lose, which keeps the error within
    // the tolerance.
    for (int i = 0; i < 64; ++i) samples.insert(samples.end(), {10, 120, 230});
    Image* colour = decodeBytes(encodeJpeg(8, 8, 3, samples));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->bitsPerPixel, 32);
    for (uint32_t pixel : pixelsOf(colour)) expectChannelsNear(pixel, 255, 10, 120, 230);
    freeImage(colour);

    // One component decodes to 8 bits per pixel, so this covers the case where expandTo32 copies a
    // single byte to all three colours.
    Image* grey = decodeBytes(encodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 90)));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->width, 8);
    for (uint32_t pixel : pixelsOf(grey)) expectChannelsNear(pixel, 255, 90, 90, 90);
    freeImage(grey);
}

TEST(DecodeImage, TgaIsTurnedUpsideDownWhateverItsDescriptor) {
    // Stored rows (A, B) then (C, D), pixels blue, green, red.
    const std::vector<uint8_t> rows = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    // In TGA, descriptor bit 0x20 says that the rows are stored top first. The flip is made
    // regardless, so both values give C, D above A, B.
    for (uint8_t descriptor : {uint8_t(0x00), uint8_t(0x20)}) {
        Image* image = decodeBytes(makeTga(2, 2, 2, 24, rows, descriptor));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{0xFF000003, 0xFF000004, 0xFF000001, 0xFF000002}))
            << "descriptor " << int(descriptor);
        freeImage(image);
    }
}

TEST(DecodeImage, TgaAlphaIsNotPremultiplied) {
    // Type 10 is run-length coded: 0x81 has the run bit set and a count of 1 + 1, so the pixel
    // after it is repeated twice. Premultiplying would have turned red 200 into 100.
    Image* image = decodeBytes(makeTga(10, 2, 1, 32, {0x81, 50, 100, 200, 128}));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelsOf(image), (std::vector<uint32_t>{0x80C86432, 0x80C86432}));
    freeImage(image);
}

TEST(DecodeImage, TgaRefusalIsShownAndGivesNull) {
    shown.clear();
    // Type 2 passes recognition, so the refusal of 16 bits per pixel comes from the TGA decoder,
    // which is given the callback.
    EXPECT_EQ(decodeBytes(makeTga(2, 1, 1, 16, {1, 2})), nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"TGALoader: Invalid texture information"});
}

TEST(DecodeImage, TheFileKeepsItsData) {
    const std::vector<uint8_t> rgba = {1, 2, 3, 4};
    const std::vector<uint8_t> png = encodePng(1, 1, rgba.data(), PngLayout{});
    PackageFile file;
    fill(&file, png);
    Image* image = decodeImage(&file);
    ASSERT_NE(image, nullptr);
    // The conversions work in place, but on the decoder's own picture, so the encoded bytes must
    // come through unchanged.
    EXPECT_EQ(std::vector<uint8_t>(file.data.get(), file.data.get() + file.size), png);
    freeImage(image);
}

}  // namespace
