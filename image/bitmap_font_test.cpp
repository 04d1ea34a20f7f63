/*
 * Checks a bitmap font of 256 glyphs, eight one-byte rows each, from loading through measuring to
 * drawing. Font bytes are made in memory, handed over by loadBytes or load, then seen either
 * directly in the glyphs array or as pixels drawn on a small picture. Each test makes its own
 * font, because a loaded one refuses a second load.
 */
#include "image/bitmap_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "package/package.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFF;
// Neither zero nor white, so a cleared pixel can be told from one left alone.
constexpr uint32_t paper = 0x11223344;

// A font whose glyph c has row r equal to `rows(c, r)`.
template <typename Rows>
std::vector<uint8_t> fontFile(Rows rows) {
    std::vector<uint8_t> file(2048);
    // Byte 8 * c + r holds row r of glyph c: row 1 of glyph 3 is byte 25.
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 8; ++r) file[size_t(8 * c + r)] = rows(c, r);
    return file;
}

// A picture filled with `paper`.
Image* canvas(int32_t width, int32_t height) {
    Image* image = createImage(width, height, 32);
    for (int32_t i = 0; i < width * height; ++i) image->pixels[i] = paper;
    return image;
}

// Row y of the picture as text: '#' for `white`, '.' for anything else.
std::string rowText(const Image* image, int32_t y) {
    std::string out;
    for (int32_t x = 0; x < image->width; ++x)
        out += image->pixels[y * image->width + x] == white ? '#' : '.';
    return out;
}

TEST(BitmapFont, StartsUnloadedAndMeasuresNothing) {
    BitmapFont font;
    EXPECT_EQ(font.loaded, 0);
    EXPECT_EQ(font.cellSize, 8);
    // Starting at -1 shows that measure itself writes the zeros.
    int32_t width = -1, height = -1;
    font.measure("abc", &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    Image* image = canvas(8, 8);
    font.draw(image, 0, 0, "a", white);
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(rowText(image, y), "........");
    freeImage(image);
}

TEST(BitmapFont, MeasuresEightPixelsPerByte) {
    BitmapFont font;
    const std::vector<uint8_t> file(2048, 0);
    ASSERT_TRUE(font.loadBytes(file.data(), file.size()));
    struct Case {
        const char* text;
        int32_t width;
    };
    // Width counts bytes, so five give 40; empty text has no width but keeps the height of 8.
    for (Case c : {Case{"", 0}, Case{"a", 8}, Case{"12:34", 40}, Case{"\xE9\xFF", 16}}) {
        int32_t width = -1, height = -1;
        font.measure(c.text, &width, &height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, 8);
    }
    int32_t height = 0;
    font.measure("xy", nullptr, &height);
    EXPECT_EQ(height, 8);
}

TEST(BitmapFont, DrawsSetBitsLeftToRightAndLeavesTheRest) {
    // Glyph c: row r is 0x81 in row 0, and c in row 1, the rest empty.
    const std::vector<uint8_t> file = fontFile([](int c, int r) {
        return uint8_t(r == 0 ? 0x81 : r == 1 ? c : 0);
    });
    BitmapFont font;
    ASSERT_TRUE(font.loadBytes(file.data(), file.size()));
    Image* image = canvas(26, 10);
    // Three glyphs from column 1 cover columns 1 to 24 of the 26. In row 1, 0x81 marks the outer
    // columns of each cell: 1, 8, 9, 16, 17 and 24. In row 2, 0x03 gives columns 7 and 8 and 0xC0
    // gives 9 and 10, as the highest bit is leftmost.
    font.draw(image, 1, 1, "\x03\xC0\xFF", white);
    EXPECT_EQ(rowText(image, 0), "..........................");
    EXPECT_EQ(rowText(image, 1), ".#......##......##......#.");
    // Codes 3, 192 and 255 (bytes above 127 are glyphs 128 to 255).
    EXPECT_EQ(rowText(image, 2), ".......####......########.");
    for (int32_t y = 3; y < 10; ++y) EXPECT_EQ(rowText(image, y), "..........................");
    // rowText shows every colour but white as '.', so one background pixel is compared exactly.
    EXPECT_EQ(image->pixels[0], paper);
    freeImage(image);
}

TEST(BitmapFont, SecondLoadIsRefusedAndTheFirstFontStays) {
    const std::vector<uint8_t> first = fontFile([](int, int) { return uint8_t(0xF0); });
    const std::vector<uint8_t> second = fontFile([](int, int) { return uint8_t(0x0F); });
    BitmapFont font;
    EXPECT_TRUE(font.loadBytes(first.data(), first.size()));
    EXPECT_FALSE(font.loadBytes(second.data(), second.size()));
    EXPECT_EQ(font.glyphs[100], 0xF0);
    EXPECT_EQ(font.loaded, 1);
}

TEST(BitmapFont, ShortFileFillsTheGlyphsItHas) {
    // 9 bytes: glyph 0 whole and the first row of glyph 1.
    std::vector<uint8_t> file = {1, 2, 3, 4, 5, 6, 7, 8, 0xFF};
    // Drops spare capacity, so that a memory checker can notice a read past the ninth byte.
    file.shrink_to_fit();
    BitmapFont font;
    EXPECT_TRUE(font.loadBytes(file.data(), file.size()));
    EXPECT_EQ(font.glyphs[7], 8);
    EXPECT_EQ(font.glyphs[8], 0xFF);
    EXPECT_EQ(font.glyphs[9], 0);
    EXPECT_EQ(font.glyphs[2047], 0);
    // A longer file gives only its first 2048 bytes.
    std::vector<uint8_t> longFile(3000, 0xAA);
    BitmapFont other;
    EXPECT_TRUE(other.loadBytes(longFile.data(), longFile.size()));
    EXPECT_EQ(other.glyphs[2047], 0xAA);
}

TEST(BitmapFont, LoadsFromTheLoadedFile) {
    PackageFile file;
    BitmapFont font;
    EXPECT_FALSE(font.load(&file));  // nothing loaded into the slot
    EXPECT_FALSE(font.load(nullptr));
    EXPECT_FALSE(font.loadBytes(nullptr, 2048));
    // The refused loads must leave the font unloaded, or the valid load below would be refused as
    // a second one.
    EXPECT_EQ(font.loaded, 0);

    file.data.reset(static_cast<uint8_t*>(std::malloc(2048)));
    std::memset(file.data.get(), 0x5A, 2048);
    file.size = 2048;
    EXPECT_TRUE(font.load(&file));
    EXPECT_EQ(font.glyphs[0], 0x5A);
    EXPECT_EQ(font.glyphs[2047], 0x5A);
}

}  // namespace
