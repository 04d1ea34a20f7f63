/*
 * Checks the picture records and conversions against small hand-written pixel blocks. Most cases
 * build a picture with imageOf, run one conversion in place and compare the whole block through
 * pixelBytes, so a stray write to a neighbouring byte shows up as well. Each test frees the
 * pictures it creates; the Surface test frees only the record and then reads its buffer again.
 * Ownership is partly checked at compile time, by the two static assertions.
 */
#include "image/image.h"
#include "testkit/test_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A picture of the given depth holding `bytes` as its pixel memory.
Image* imageOf(int32_t width, int32_t height, int32_t bits, const std::vector<uint8_t>& bytes) {
    Image* image = createImage(width, height, bits);
    // ASSERT macros return without a value, so a helper that returns a picture has to use EXPECT.
    // The caller owns the result and must free it.
    EXPECT_NE(image, nullptr);
    EXPECT_EQ(bytes.size(), size_t(width) * height * bytesPerPixel(bits));
    std::memcpy(image->bytes, bytes.data(), bytes.size());
    return image;
}

TEST(ImageRecords, CreateImageZeroFillsAndSizesTheBlock) {
    struct Case {
        int32_t bits;
        size_t bytesPerPixel;
    };
    // Six pixels give blocks of 6, 18 and 24 bytes.
    for (Case c : {Case{8, 1}, Case{24, 3}, Case{32, 4}}) {
        Image* image = createImage(3, 2, c.bits);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->bitsPerPixel, c.bits);
        EXPECT_EQ(static_cast<void*>(image->pixels), static_cast<void*>(image->bytes));
        EXPECT_EQ(pixelBytes(image), std::vector<uint8_t>(6 * c.bytesPerPixel, 0));
        freeImage(image);
    }
}

TEST(ImageRecords, RefusesSizesThatAreNegativeOrDoNotFitIn32Bits) {
    EXPECT_EQ(createImage(-1, 4, 32), nullptr);
    EXPECT_EQ(createImage(4, -1, 32), nullptr);
    // 65536 × 16384 × 4 is exactly 2^32: one past the largest 32-bit count.
    EXPECT_EQ(createImage(65536, 16384, 32), nullptr);
    // The product is just under 3 × 2^62, which 64 bits hold, so the refusal comes from the
    // comparison and not from a wrapped value.
    EXPECT_EQ(createImage(0x7FFFFFFF, 0x7FFFFFFF, 24), nullptr);
}

TEST(ImageRecords, EmptyPictureHasABlockAndConversionsLeaveItAlone) {
    // The zero stands in each position and then in both; flipVertical divides by the height, so
    // height 0 is the case its early return must catch.
    for (auto [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        Image* image = createImage(width, height, 32);
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->bytes, nullptr);
        swapRedBlue(image);
        premultiplyAlpha(image);
        flipVertical(image);
        Image* wide = expandTo32(image);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->width, width);
        EXPECT_EQ(wide->height, height);
        freeImage(wide);
        freeImage(image);
    }
    freeImage(nullptr);
    EXPECT_EQ(expandTo32(nullptr), nullptr);
}

TEST(ImageRecords, SurfaceViewsTheCallersBuffer) {
    // Two rows of three words. The flip leaves 3, 4, 0xFF000000, 0, 1, 2, so every index checked
    // below holds a value it did not hold before.
    uint32_t buffer[6] = {0, 1, 2, 3, 4, 0xFF000000};
    Surface* surface = createSurface(3, 2, 32, buffer);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixels, buffer);
    EXPECT_EQ(static_cast<void*>(surface->bytes), static_cast<void*>(buffer));
    flipVertical(surface);  // operations on pictures take a Surface alike
    EXPECT_EQ(buffer[2], 0xFF000000u);
    EXPECT_EQ(buffer[3], 0u);
    freeSurface(surface);
    EXPECT_EQ(buffer[0], 3u);  // the buffer survives the record
}

// freeImage on a Surface would free its creator's buffer: it must not compile.
template <typename Picture>
concept FreeableAsImage = requires(Picture* picture) { freeImage(picture); };
// The positive assertion shows that the concept can be true at all; without it, a misspelt call
// would satisfy the negative one. For a Surface the deleted template matches exactly and beats the
// conversion to Image*, so overload resolution picks it and the call is ill-formed.
static_assert(FreeableAsImage<Image>);
static_assert(!FreeableAsImage<Surface>);

TEST(ImageConversions, SwapRedBlueExchangesBytesZeroAndTwo) {
    Image* rgb = imageOf(2, 1, 24, {1, 2, 3, 4, 5, 6});
    swapRedBlue(rgb);
    EXPECT_EQ(pixelBytes(rgb), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    freeImage(rgb);

    Image* rgba = imageOf(2, 1, 32, {1, 2, 3, 4, 5, 6, 7, 8});
    swapRedBlue(rgba);
    EXPECT_EQ(pixelBytes(rgba), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    freeImage(rgba);

    // One byte per pixel leaves no byte 2 to exchange, so the picture must come back unchanged.
    Image* grey = imageOf(3, 1, 8, {1, 2, 3});
    swapRedBlue(grey);
    EXPECT_EQ(pixelBytes(grey), (std::vector<uint8_t>{1, 2, 3}));
    freeImage(grey);
}

TEST(ImageConversions, PremultiplyAlphaFloorsColourTimesAlpha) {
    struct Case {
        uint8_t colour, alpha, expected;
    };
    // Rounding to nearest would turn 1 with alpha 254 into 1; the floor gives 0. Alpha 255 must
    // keep the colour exactly, and alpha 0 must clear it.
    const Case cases[] = {
        {255, 128, 128}, {200, 100, 78}, {1, 254, 0}, {77, 255, 77}, {255, 0, 0}, {0, 200, 0},
    };
    for (const Case& c : cases) {
        // The colour fills all three bytes, so a skipped channel fails the comparison, and the
        // last byte shows that alpha itself is not scaled.
        Image* image = imageOf(1, 1, 32, {c.colour, c.colour, c.colour, c.alpha});
        premultiplyAlpha(image);
        EXPECT_EQ(pixelBytes(image),
                  (std::vector<uint8_t>{c.expected, c.expected, c.expected, c.alpha}))
            << int(c.colour) << " with alpha " << int(c.alpha);
        freeImage(image);
    }
    Image* rgb = imageOf(1, 1, 24, {200, 100, 50});
    premultiplyAlpha(rgb);
    EXPECT_EQ(pixelBytes(rgb), (std::vector<uint8_t>{200, 100, 50}));
    freeImage(rgb);
}

TEST(ImageConversions, ExpandTo32KeepsColourAndSetsAlpha) {
    struct Case {
        int32_t bits;
        std::vector<uint8_t> source, expected;
    };
    // The second 32-bit pixel has alpha 0, which tells a copied alpha from the 255 given to
    // sources without one.
    const Case cases[] = {
        {24, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {32, {1, 2, 3, 9, 4, 5, 6, 0}, {1, 2, 3, 9, 4, 5, 6, 0}},
        {8, {7, 200}, {7, 7, 7, 255, 200, 200, 200, 255}},
    };
    for (const Case& c : cases) {
        Image* source = imageOf(2, 1, c.bits, c.source);
        Image* wide = expandTo32(source);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->bitsPerPixel, 32);
        EXPECT_EQ(pixelBytes(wide), c.expected) << c.bits << " bits";
        EXPECT_EQ(pixelBytes(source), c.source);
        freeImage(wide);
        freeImage(source);
    }
}

TEST(ImageConversions, FlipVerticalReversesRows) {
    struct Case {
        int32_t bits;
        std::vector<uint8_t> source, expected;
    };
    const Case cases[] = {
        {24, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        {32, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}},
        {8, {1, 2, 3}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        // At width 1 the row count is the byte count over the pixel size: 9 / 3, 8 / 4 and 3 / 1
        // give 3, 2 and 3 rows, covering odd and even heights.
        const int32_t rows = int32_t(c.source.size()) / bytesPerPixel(c.bits);
        Image* image = imageOf(1, rows, c.bits, c.source);
        flipVertical(image);
        EXPECT_EQ(pixelBytes(image), c.expected) << c.bits << " bits";
        freeImage(image);
    }
    // Two pixels per row show that whole rows move and keep their left-to-right order, which
    // pictures one pixel wide cannot show.
    Image* twoByTwo = imageOf(2, 2, 24, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
    flipVertical(twoByTwo);
    EXPECT_EQ(pixelBytes(twoByTwo), (std::vector<uint8_t>{3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2}));
    freeImage(twoByTwo);
}

}  // namespace
