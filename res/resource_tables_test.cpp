/*
 * Checks the built-in pictures through the lookup by number: where each cursor's hot spot falls on
 * its drawing, that the two hands differ, and that the icon's sizes follow one another from small
 * to large. The lookup hands back a pointer into the table and a count; the tests that read pixels
 * assert the count first, because the pointer is null when nothing was found.
 */
#include "res/resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

TEST(CursorResources, AreFullSizeWithTheirHotSpotOnTheDrawing) {
    struct Case {
        int id;
        int hotX, hotY;
    };
    const Case cases[] = {
        {CursorArrowResource, 8, 3},
        {CursorPointResource, 13, 3},
        {CursorPressResource, 13, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PictureResource* picture = nullptr;
        ASSERT_EQ(findPictureResources(c.id, &picture), 1u);
        EXPECT_EQ(picture->width, 32);
        EXPECT_EQ(picture->height, 32);
        EXPECT_EQ(picture->hotX, c.hotX);
        EXPECT_EQ(picture->hotY, c.hotY);
        // The tip the user aims with is the hot spot itself, and nothing is
        // drawn above it: a click lands where the picture points.
        EXPECT_EQ(alphaOf(picture->pixels[c.hotY * 32 + c.hotX]), 255u);
        for (int y = 0; y < c.hotY; y++)
            for (int x = 0; x < 32; x++) EXPECT_EQ(alphaOf(picture->pixels[y * 32 + x]), 0u);
        // Cursors carry colour and a mask: every pixel is either shown or not.
        for (int i = 0; i < 32 * 32; i++) {
            const uint32_t a = alphaOf(picture->pixels[i]);
            EXPECT_TRUE(a == 0 || a == 255) << "pixel " << i;
        }
    }
}

TEST(CursorResources, ThePressingHandDiffersFromThePointingHand) {
    const PictureResource* point = nullptr;
    const PictureResource* press = nullptr;
    ASSERT_EQ(findPictureResources(CursorPointResource, &point), 1u);
    ASSERT_EQ(findPictureResources(CursorPressResource, &press), 1u);
    // The vectors compare the pixels themselves, not their addresses; 1024 is 32 × 32, the whole
    // picture.
    EXPECT_NE(std::vector<uint32_t>(point->pixels, point->pixels + 1024),
              std::vector<uint32_t>(press->pixels, press->pixels + 1024));
}

TEST(IconResource, ComesInFourSquareSizesWithTransparentCornersAndASolidMiddle) {
    const PictureResource* first = nullptr;
    ASSERT_EQ(findPictureResources(IconResource, &first), 4u);
    const int sizes[] = {16, 24, 32, 48};
    for (int k = 0; k < 4; k++) {
        // Entries of one number are adjacent, so indexing from the first reaches each size, in the
        // table's order.
        const PictureResource& icon = first[k];
        SCOPED_TRACE(sizes[k]);
        EXPECT_EQ(icon.id, IconResource);
        ASSERT_EQ(icon.width, sizes[k]);
        ASSERT_EQ(icon.height, sizes[k]);
        const int s = icon.width;
        // For size 16 the corners are pixels 0, 15, 240 and 255, and the middle tested next is 8 ×
        // 16 + 8 = 136.
        for (int corner : {0, s - 1, s * (s - 1), s * s - 1}) EXPECT_EQ(icon.pixels[corner], 0u);
        EXPECT_EQ(alphaOf(icon.pixels[(s / 2) * s + s / 2]), 255u);
        // Straight alpha: a fully transparent pixel carries no colour either.
        for (int i = 0; i < s * s; i++) {
            if (alphaOf(icon.pixels[i]) == 0) {
                EXPECT_EQ(icon.pixels[i], 0u) << "pixel " << i;
            }
        }
    }
}

TEST(PictureResources, UnknownNumberFindsNothing) {
    // A start value other than null shows that the lookup itself clears the pointer; it is never
    // followed.
    const PictureResource* first = reinterpret_cast<const PictureResource*>(1);
    EXPECT_EQ(findPictureResources(999, &first), 0u);
    EXPECT_EQ(first, nullptr);
}

}  // namespace
