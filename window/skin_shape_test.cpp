#include "window/skin_shape.h"

#include <gtest/gtest.h>

#include "testkit/window_test_support.h"

namespace {

using window_test::MaskPicture;

constexpr uint32_t key = 0xFF000000;

TEST(SkinShape, PixelsThatDifferFromTheKeyInAll32BitsAreInside) {
    MaskPicture mask(4, 2, key);
    mask.at(1, 0) = 0xFFFFFFFF;
    mask.at(2, 1) = 0x00000000;  // transparent black is not the opaque key
    mask.at(3, 1) = 0xFE000000;  // differs only in alpha
    std::vector<uint8_t> inside;
    ASSERT_TRUE(buildSkinShape(&mask.image, key, 4, 2, &inside));
    std::vector<uint8_t> expected = {0, 1, 0, 0,
                                     0, 0, 1, 1};
    EXPECT_EQ(inside, expected);
}

TEST(SkinShape, MaskAllKeyLeavesTheFullRectangle) {
    MaskPicture mask(3, 3, key);
    std::vector<uint8_t> inside = {9};
    EXPECT_FALSE(buildSkinShape(&mask.image, key, 3, 3, &inside));
    EXPECT_TRUE(inside.empty());
}

TEST(SkinShape, MaskIsReadInItsOwnCoordinates) {
    // Smaller than the window: the uncovered part is outside.
    MaskPicture small(2, 1, 0xFF123456);
    std::vector<uint8_t> inside;
    ASSERT_TRUE(buildSkinShape(&small.image, key, 3, 2, &inside));
    EXPECT_EQ(inside, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0}));

    // Larger than the window: what lies beyond has no effect.
    MaskPicture large(4, 4, key);
    large.at(0, 0) = 0xFFFFFFFF;
    large.at(3, 3) = 0xFFFFFFFF;
    ASSERT_TRUE(buildSkinShape(&large.image, key, 2, 2, &inside));
    EXPECT_EQ(inside, (std::vector<uint8_t>{1, 0, 0, 0}));

    // Shape pixels only beyond the window: a shape with nothing inside.
    MaskPicture beyond(4, 4, key);
    beyond.at(3, 3) = 0xFFFFFFFF;
    ASSERT_TRUE(buildSkinShape(&beyond.image, key, 2, 2, &inside));
    EXPECT_EQ(inside, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(SkinShape, NoUsableMaskLeavesTheFullRectangle) {
    std::vector<uint8_t> inside;
    EXPECT_FALSE(buildSkinShape(nullptr, key, 2, 2, &inside));
    // A 24-bit picture cannot be read as one word per pixel.
    MaskPicture mask(2, 2, 0xFFFFFFFF);
    mask.image.bitsPerPixel = 24;
    EXPECT_FALSE(buildSkinShape(&mask.image, key, 2, 2, &inside));
    Image empty;
    empty.bitsPerPixel = 32;
    EXPECT_FALSE(buildSkinShape(&empty, key, 2, 2, &inside));
    EXPECT_TRUE(inside.empty());
}

}  // namespace
