#include "res/icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

TEST(Icon, DrawnAtTheWindowSizesItIsTheWindowsIcon) {
    struct Case {
        int32_t size;
        const uint32_t* pixels;
    };
    const Case cases[] = {{16, icon16Pixels.data()},
                          {24, icon24Pixels.data()},
                          {32, icon32Pixels.data()},
                          {48, icon48Pixels.data()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<uint32_t> drawn = drawIcon(c.size);
        ASSERT_EQ(drawn.size(), static_cast<size_t>(c.size * c.size));
        EXPECT_EQ(drawn, std::vector<uint32_t>(c.pixels, c.pixels + drawn.size()));
    }
}

// A large icon drawn from the shapes has edges one pixel soft, as every
// anti-aliased size has: no partly covered pixel is surrounded by partly
// covered pixels on all four sides. An enlargement of a small size would
// smear each edge over several pixels.
TEST(Icon, LargeSizesAreDrawnSharpNotEnlarged) {
    for (int32_t size : {48, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint32_t> icon = drawIcon(size);
        ASSERT_EQ(icon.size(), static_cast<size_t>(size * size));
        auto partial = [&](int32_t x, int32_t y) {
            const uint32_t a = alphaOf(icon[static_cast<size_t>(y * size + x)]);
            return a != 0 && a != 255;
        };
        int32_t soft = 0, opaque = 0;
        for (int32_t y = 1; y + 1 < size; y++) {
            for (int32_t x = 1; x + 1 < size; x++) {
                if (alphaOf(icon[static_cast<size_t>(y * size + x)]) == 255) opaque++;
                if (partial(x, y) && partial(x - 1, y) && partial(x + 1, y) && partial(x, y - 1) &&
                    partial(x, y + 1))
                    soft++;
            }
        }
        EXPECT_EQ(soft, 0);
        // The tile fills most of the square.
        EXPECT_GT(opaque, size * size * 3 / 4);
        // The corners lie outside the rounded tile.
        EXPECT_EQ(alphaOf(icon[0]), 0u);
        EXPECT_EQ(alphaOf(icon.back()), 0u);
    }
}

TEST(Icon, SizesOutsideTheRangeGiveNothing) {
    for (int32_t size : {0, -1, maxIconSize + 1}) EXPECT_TRUE(drawIcon(size).empty()) << size;
    EXPECT_EQ(drawIcon(1).size(), 1u);
}

}  // namespace
