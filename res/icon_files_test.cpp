#include "res/icon_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t read16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
uint32_t read32(const std::vector<uint8_t>& b, size_t at) { return read16(b, at) | read16(b, at + 2) << 16; }

// A 3 × 2 picture: top row red, transparent, green; bottom row blue, half
// transparent white, transparent.
constexpr uint32_t smallPixels[] = {0xFFFF0000, 0x00000000, 0xFF00FF00,
                                    0xFF0000FF, 0x80FFFFFF, 0x00123456};
constexpr PictureResource small = {1, 3, 2, 2, 1, smallPixels};

struct Layout {
    size_t image;       // offset of the image's bitmap header
    size_t colourRow;   // bytes per colour row
    size_t maskStart;   // offset of the first (bottom) mask row
};

Layout layoutOf(const std::vector<uint8_t>& file, size_t entry, int bits) {
    const size_t image = read32(file, 6 + 16 * entry + 12);
    const size_t width = read32(file, image + 4);
    const size_t rows = read32(file, image + 8) / 2;
    const size_t colourRow = (width * bits + 31) / 32 * 4;
    return {image, colourRow, image + 40 + colourRow * rows};
}

TEST(CursorFile, CarriesTheHotSpotColourAndMaskBottomUp) {
    const std::vector<uint8_t> file = encodeCursorFile(small);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(read16(file, 2), 2u);  // cursor
    EXPECT_EQ(read16(file, 4), 1u);
    EXPECT_EQ(file[6], 3);
    EXPECT_EQ(file[7], 2);
    EXPECT_EQ(read16(file, 10), 2u);  // hot spot x
    EXPECT_EQ(read16(file, 12), 1u);  // hot spot y
    const Layout l = layoutOf(file, 0, 24);
    EXPECT_EQ(read32(file, 6 + 8), file.size() - l.image);
    EXPECT_EQ(read32(file, l.image + 8), 4u);  // colour rows and mask rows
    EXPECT_EQ(read16(file, l.image + 14), 24u);
    // Rows run bottom-up, pixels blue, green, red; transparent pixels are black.
    const size_t bottom = l.image + 40, top = bottom + l.colourRow;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + bottom, file.begin() + bottom + 9),
              (std::vector<uint8_t>{0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + top, file.begin() + top + 9),
              (std::vector<uint8_t>{0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}));
    // Mask rows are 4 bytes each; a set bit is a transparent pixel.
    EXPECT_EQ(file[l.maskStart], 0x20);      // bottom row: the third pixel
    EXPECT_EQ(file[l.maskStart + 4], 0x40);  // top row: the second pixel
    EXPECT_EQ(file.size(), l.maskStart + 8);
}

TEST(IconFile, HoldsEveryPictureWithItsAlpha) {
    constexpr uint32_t one[] = {0xFF102030};
    const PictureResource pictures[] = {small, {1, 1, 1, 0, 0, one}};
    const std::vector<uint8_t> file = encodeIconFile(pictures, 2);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(read16(file, 2), 1u);  // icon
    EXPECT_EQ(read16(file, 4), 2u);
    size_t expectedOffset = 6 + 2 * 16;
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file[6 + 16 * i], pictures[i].width);
        EXPECT_EQ(read16(file, 6 + 16 * i + 4), 1u);   // planes
        EXPECT_EQ(read16(file, 6 + 16 * i + 6), 32u);  // bits per pixel
        EXPECT_EQ(read32(file, 6 + 16 * i + 12), expectedOffset);
        expectedOffset += read32(file, 6 + 16 * i + 8);
    }
    EXPECT_EQ(expectedOffset, file.size());
    const Layout l = layoutOf(file, 0, 32);
    const size_t bottom = l.image + 40;
    // Straight alpha is kept: the half-transparent white stays white at 0x80.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + bottom + 4, file.begin() + bottom + 8),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x80}));
    EXPECT_EQ(file[l.maskStart], 0x20);
    EXPECT_EQ(file[l.maskStart + 4], 0x40);
    const Layout single = layoutOf(file, 1, 32);
    EXPECT_EQ(read32(file, single.image + 40), 0xFF102030u);
}

TEST(IconFile, RefusesPicturesItCannotHold) {
    constexpr uint32_t one[] = {0};
    const PictureResource cases[] = {
        {1, 1, 1, 0, 0, nullptr},
        {1, 0, 1, 0, 0, one},
        {1, 257, 1, 0, 0, one},
        {1, 1, -1, 0, 0, one},
    };
    for (const PictureResource& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_TRUE(encodeIconFile(&c, 1).empty());
        EXPECT_TRUE(encodeCursorFile(c).empty());
    }
    EXPECT_TRUE(encodeIconFile(&small, 0).empty());
}

}  // namespace
