/*
 * Checks the strip's size and margins pixel by pixel, then the masked copy on tiny hand-made
 * strips. stripOf turns a string into a source picture, blitTextMasked copies from it into a new
 * destination, and rowText turns a destination row back into a string to compare. The copy tests
 * use black as the key and rely on createImage giving pixels of 0, which rowText shows as
 * untouched. Each test frees the pictures it makes.
 */
#include "image/text_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t black = 0xFF000000;
constexpr uint32_t white = 0xFFFFFFFF;

// A font whose every glyph is a full block except glyph ' ', which is empty.
BitmapFont blockFont() {
    // 256 glyphs of 8 bytes, one byte per row of 8 pixels, so glyph c starts at byte 8 * c.
    std::vector<uint8_t> file(2048, 0xFF);
    for (int r = 0; r < 8; ++r) file[8 * ' ' + r] = 0;
    BitmapFont font;
    font.loadBytes(file.data(), file.size());
    return font;
}

TEST(TextStrip, WidthAndMarginFollowTheLength) {
    const BitmapFont font = blockFont();
    struct Case {
        size_t length;
        int32_t width;
        int32_t textX;
    };
    // The margin starts at a text width of 192: 23 characters are 184 pixels and stay as they are,
    // 24 are 192 and become 192 + 32 = 224. No text still gives a strip, 0 wide and 8 high.
    for (Case c : {Case{0, 0, 0}, Case{1, 8, 0}, Case{23, 184, 0}, Case{24, 224, 16}, Case{30, 272, 16}}) {
        const std::string text(c.length, 'A');
        Image* strip = makeTextStrip(&font, text.c_str(), white);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->width, c.width) << c.length;
        EXPECT_EQ(strip->height, 8);
        EXPECT_EQ(strip->bitsPerPixel, 32);
        for (int32_t y = 0; y < strip->height; ++y)
            for (int32_t x = 0; x < strip->width; ++x) {
                // For 24 characters the ink covers columns 16 to 207; the 16 columns on either
                // side must stay black.
                const bool ink = x >= c.textX && x < c.textX + int32_t(8 * c.length);
                ASSERT_EQ(strip->pixels[y * strip->width + x], ink ? white : black)
                    << c.length << " characters, pixel " << x << ", " << y;
            }
        freeImage(strip);
    }
}

TEST(TextStrip, UnloadedFontGivesAnEmptyStrip) {
    const BitmapFont unloaded;
    // The cast gives both list elements one type; a bare nullptr would keep the list's type from
    // being deduced.
    for (const BitmapFont* font : {&unloaded, static_cast<const BitmapFont*>(nullptr)}) {
        Image* strip = makeTextStrip(font, "title", white);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->width, 0);
        EXPECT_EQ(strip->height, 0);
        freeImage(strip);
    }
}

// A strip of one row: 'x' where the text's ink is, '.' elsewhere.
Image* stripOf(const std::string& row) {
    Image* strip = createImage(int32_t(row.size()), 2, 32);
    for (size_t i = 0; i < row.size(); ++i) {
        // The ink differs from the grey the tests pass, so a copy of the source colour would show
        // as '?' in rowText.
        strip->pixels[i] = row[i] == 'x' ? 0xFF123456 : black;
        // The second row holds nothing but the key, so a test can ink single pixels of it by
        // index.
        strip->pixels[row.size() + i] = black;
    }
    return strip;
}

// Row y of a destination: '#' for the grey ink 0xFF808080, '.' for the
// untouched 0, '?' for anything else.
std::string rowText(const Image* image, int32_t y) {
    std::string out;
    for (int32_t x = 0; x < image->width; ++x) {
        const uint32_t pixel = image->pixels[y * image->width + x];
        out += pixel == 0xFF808080 ? '#' : pixel == 0 ? '.' : '?';
    }
    return out;
}

TEST(BlitTextMasked, CopiesInkColumnsFromTheSourceOffset) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t srcX;
        bool wrap;
        const char* row;
    };
    // Source "xx...x.x.x" is 10 wide; the area starts at destination column 1.
    const Case cases[] = {
        {"whole strip", 10, 0, false, ".xx...x.x.x."},
        {"past the end unwrapped", 11, 5, false, ".x.x.x......"},
        {"past the end wrapped", 11, 5, true, ".x.x.xxx...x"},
        {"negative start unwrapped", 5, -2, false, "...xx......."},
        {"negative start wrapped stays negative", 5, -2, true, "...xx......."},
        {"wrapped several times", 3, 25, true, ".x.x........"},
        {"nothing", 0, 0, true, "............"},
    };
    Image* src = stripOf("xx...x.x.x");
    for (const Case& c : cases) {
        Image* dst = createImage(12, 1, 32);
        blitTextMasked(src, dst, 1, 0, c.width, 1, c.srcX, c.wrap, black, 0x80);
        std::string expected = c.row;
        // The table uses the source's 'x' for ink; rowText reports '#'.
        for (char& ch : expected) ch = ch == 'x' ? '#' : ch;
        EXPECT_EQ(rowText(dst, 0), expected) << c.name;
        freeImage(dst);
    }
    freeImage(src);
}

TEST(BlitTextMasked, WrapsTheStripsEndIntoItsStart) {
    // Source 30 wide, columns 0 and 29 inked; srcX = width - 10, area 20 wide.
    std::string row(30, '.');
    // Column 20 is inked too, to mark where the area begins. Destination columns 9 and 10 then
    // show source columns 29 and 0 side by side.
    row[0] = row[29] = row[20] = 'x';
    Image* src = stripOf(row);
    Image* wrapped = createImage(20, 1, 32);
    Image* plain = createImage(20, 1, 32);
    blitTextMasked(src, wrapped, 0, 0, 20, 1, 20, true, black, 0x80);
    blitTextMasked(src, plain, 0, 0, 20, 1, 20, false, black, 0x80);
    EXPECT_EQ(rowText(wrapped, 0), "#........##.........");
    EXPECT_EQ(rowText(plain, 0), "#........#..........");
    freeImage(wrapped);
    freeImage(plain);
    freeImage(src);
}

TEST(BlitTextMasked, RowsBeyondTheSourceAndKeyPixelsStayUntouched) {
    Image* src = stripOf("x.x");
    // The strip is 3 wide, so index 3 is the first pixel of row 1.
    src->pixels[3] = white;  // row 1, column 0
    Image* dst = createImage(5, 4, 32);
    // The area is 3 rows high and the source 2, so destination row 3 gets nothing.
    blitTextMasked(src, dst, 1, 1, 3, 3, 0, false, black, 0x80);
    EXPECT_EQ(rowText(dst, 0), ".....");
    EXPECT_EQ(rowText(dst, 1), ".#.#.");
    EXPECT_EQ(rowText(dst, 2), ".#...");
    EXPECT_EQ(rowText(dst, 3), ".....");
    freeImage(dst);
    freeImage(src);
}

// Only a source pixel equal to the key in all 32 bits is left out: the key's
// colour with another alpha is ink.
TEST(BlitTextMasked, KeyComparesAllThirtyTwoBits) {
    // Black with alpha 0, 0xFE or 0x7F must count as ink; a comparison that ignored alpha, or part
    // of it, would fail here.
    for (auto [source, inked] : {std::pair{black, false}, std::pair{0x00000000u, true},
                                 std::pair{0xFE000000u, true}, std::pair{0x7F000000u, true}}) {
        Image* src = stripOf("x");
        src->pixels[0] = source;
        Image* dst = createImage(1, 1, 32);
        blitTextMasked(src, dst, 0, 0, 1, 1, 0, false, black, 0x80);
        EXPECT_EQ(rowText(dst, 0), inked ? "#" : ".") << std::hex << source;
        freeImage(dst);
        freeImage(src);
    }
}

TEST(BlitTextMasked, InkIsOpaqueGrey) {
    Image* src = stripOf("x");
    // Grey 0 gives 0xFF000000, the key's own value, and is still written: the key is compared with
    // the source, not with the ink. The pixel is read directly because rowText knows only grey
    // 0x80.
    for (auto [grey, ink] : {std::pair{0, 0xFF000000u}, std::pair{255, 0xFFFFFFFFu},
                             std::pair{0x3C, 0xFF3C3C3Cu}}) {
        Image* dst = createImage(1, 1, 32);
        blitTextMasked(src, dst, 0, 0, 1, 1, 0, false, black, uint8_t(grey));
        EXPECT_EQ(dst->pixels[0], ink) << grey;
        freeImage(dst);
    }
    freeImage(src);
}

TEST(BlitTextMasked, NullOrEmptyPicturesWriteNothing) {
    Image* dst = createImage(4, 1, 32);
    Image* empty = createImage(0, 8, 32);
    blitTextMasked(nullptr, dst, 0, 0, 4, 1, 0, true, black, 0x80);
    // Wrapping with a source width of 0 must not reach the remainder, which would divide by zero.
    blitTextMasked(empty, dst, 0, 0, 4, 1, 3, true, black, 0x80);
    blitTextMasked(dst, nullptr, 0, 0, 4, 1, 0, true, black, 0x80);
    EXPECT_EQ(rowText(dst, 0), "....");
    freeImage(empty);
    freeImage(dst);
}

}  // namespace
