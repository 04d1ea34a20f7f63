/*
 * Encodes small pictures through encodePngFromImage and checks the result by decoding it again, or
 * checks that refused input gives no bytes.
 */
#include "image/png_encoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/png_decoder.h"

namespace {

TEST(PngEncoder, PictureInPixelFormComesBackAsRgba) {
    Image* image = createImage(2, 1, 32);
    ASSERT_NE(image, nullptr);
    // 0x80643219 is alpha 128, red 100, green 50, blue 25; four different values expose any
    // swapped channel.
    image->pixels[0] = 0x80643219;
    image->pixels[1] = 0xFF0A141E;
    const std::vector<uint8_t> png = encodePngFromImage(image);
    freeImage(image);
    Image* decoded = decodePng(png.data(), uint32_t(png.size()));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->bitsPerPixel, 32);
    EXPECT_EQ(std::vector<uint8_t>(decoded->bytes, decoded->bytes + 8),
              (std::vector<uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
    freeImage(decoded);
}

TEST(PngEncoder, RefusesWhatItCannotWrite) {
    Image* grey = createImage(1, 1, 8);
    // 32 bits deep, so only the zero width can cause the refusal.
    Image* empty = createImage(0, 3, 32);
    EXPECT_TRUE(encodePngFromImage(grey).empty());
    EXPECT_TRUE(encodePngFromImage(empty).empty());
    EXPECT_TRUE(encodePngFromImage(nullptr).empty());
    freeImage(grey);
    freeImage(empty);
}

}  // namespace
