/*
 * Checks the conversion of character rows to pixels at run time, where a bad row throws instead of
 * stopping the compilation.
 */
#include "res/pixel_art.h"

#include <gtest/gtest.h>

namespace {

constexpr PaletteEntry palette[] = {{'.', 0x00000000}, {'#', 0xFF000000}, {'o', 0xFFFFFFFF}};

TEST(PixelArt, MapsEachCharacterThroughThePaletteRowByRow) {
    const char rows[2][4] = {"#o.", ".#o"};
    const auto pixels = pixelArt(rows, palette);
    const std::array<uint32_t, 6> expected = {0xFF000000, 0xFFFFFFFF, 0x00000000,
                                              0x00000000, 0xFF000000, 0xFFFFFFFF};
    EXPECT_EQ(pixels, expected);
}

TEST(PixelArt, RejectsBadRows) {
    const char unknownKey[1][4] = {"#x."};
    EXPECT_THROW(pixelArt(unknownKey, palette), std::invalid_argument);
    // The array makes the width 3, so "#" has its terminator at x = 1 and is refused.
    const char shortRow[2][4] = {"###", "#"};
    EXPECT_THROW(pixelArt(shortRow, palette), std::invalid_argument);
}

}  // namespace
