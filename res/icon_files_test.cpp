#include "res/icon_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The colour an 8-bit image of the file gives the pixel at (x, y), its
// rows bottom-up; 0xFF000000 where the mask leaves the pixel transparent.
uint32_t indexedPixel(const std::vector<uint8_t>& file, size_t entry, int x, int y) {
    const Layout l = layoutOf(file, entry, 8);
    const size_t width = read32(file, l.image + 4), rows = read32(file, l.image + 8) / 2;
    const size_t colours = read32(file, l.image + 32);
    const size_t row = rows - 1 - y;
    const size_t maskRow = (width + 31) / 32 * 4;
    const size_t maskStart = l.maskStart + colours * 4;
    if (file.at(maskStart + row * maskRow + x / 8) & (0x80 >> (x % 8))) return 0xFF000000;
    const uint8_t index = file.at(l.image + 40 + colours * 4 + row * l.colourRow + x);
    EXPECT_LT(index, colours);
    return read32(file, l.image + 40 + index * 4);
}

TEST(IconFile, HoldsEveryPictureAt32And8BitsPerPixel) {
    constexpr uint32_t one[] = {0xFF102030};
    const PictureResource pictures[] = {small, {1, 1, 1, 0, 0, one}};
    const std::vector<uint8_t> file = encodeIconFile(pictures, 2);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(read16(file, 2), 1u);  // icon
    EXPECT_EQ(read16(file, 4), 4u);
    size_t expectedOffset = 6 + 4 * 16;
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file[6 + 16 * i], pictures[i / 2].width);
        EXPECT_EQ(read16(file, 6 + 16 * i + 4), 1u);                     // planes
        EXPECT_EQ(read16(file, 6 + 16 * i + 6), i % 2 ? 8u : 32u);      // bits per pixel
        EXPECT_EQ(read16(file, read32(file, 6 + 16 * i + 12) + 14), i % 2 ? 8u : 32u);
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
    const Layout single = layoutOf(file, 2, 32);
    EXPECT_EQ(read32(file, single.image + 40), 0xFF102030u);

    // At 8 bits the colours are exact; alpha of one half or more is shown.
    const uint32_t expected[2][3] = {{0xFF0000, 0xFF000000, 0x00FF00}, {0x0000FF, 0xFFFFFF, 0xFF000000}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) EXPECT_EQ(indexedPixel(file, 1, x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(indexedPixel(file, 3, 0, 0), 0x102030u);
}

// A picture of more colours than a palette holds is drawn from a cube of
// 6 levels a channel: each pixel gets the nearest level in each channel.
TEST(IconFile, ManyColoursAt8BitsTakeTheNearestOfACube) {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 20 * 20; i++) pixels.push_back(0xFF000000 | (i * 0x9E3779B1u >> 8));
    const PictureResource picture = {1, 20, 20, 0, 0, pixels.data()};
    const std::vector<uint8_t> file = encodeIconFile(&picture, 1);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(read32(file, layoutOf(file, 1, 8).image + 32), 216u);
    int worst = 0;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) {
            const uint32_t want = pixels[y * 20 + x], got = indexedPixel(file, 1, x, y);
            for (int shift : {0, 8, 16}) {
                const int a = (want >> shift) & 0xFF, b = (got >> shift) & 0xFF;
                worst = std::max(worst, std::abs(a - b));
            }
        }
    EXPECT_LE(worst, 26);  // half of the cube's step of 51
}

TEST(IconFile, AnImageCanBeReplacedWithTheOffsetsFollowing) {
    constexpr uint32_t one[] = {0xFF102030};
    const PictureResource pictures[] = {small, {1, 1, 1, 0, 0, one}};
    const std::vector<uint8_t> file = encodeIconFile(pictures, 2);
    const std::vector<uint8_t> image = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const std::vector<uint8_t> replaced = replaceIconImage(file, 2, image);
    ASSERT_EQ(replaced.size(), file.size() - read32(file, 6 + 16 * 2 + 8) + image.size());
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        // Size and bit count stay; each image is where its entry says.
        EXPECT_EQ(std::vector<uint8_t>(replaced.begin() + 6 + 16 * i, replaced.begin() + 6 + 16 * i + 8),
                  std::vector<uint8_t>(file.begin() + 6 + 16 * i, file.begin() + 6 + 16 * i + 8));
        const size_t size = read32(replaced, 6 + 16 * i + 8), at = read32(replaced, 6 + 16 * i + 12);
        const std::vector<uint8_t> got(replaced.begin() + at, replaced.begin() + at + size);
        if (i == 2) {
            EXPECT_EQ(got, image);
            continue;
        }
        const size_t was = read32(file, 6 + 16 * i + 12);
        EXPECT_EQ(got, std::vector<uint8_t>(file.begin() + was, file.begin() + was + size));
    }
    EXPECT_TRUE(replaceIconImage(file, 4, image).empty());
    EXPECT_TRUE(replaceIconImage(encodeCursorFile(small), 0, image).empty());
    std::vector<uint8_t> damaged = file;
    damaged[6 + 16 * 3 + 8] = 0xFF;  // an image running past the end
    EXPECT_TRUE(replaceIconImage(damaged, 0, image).empty());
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
