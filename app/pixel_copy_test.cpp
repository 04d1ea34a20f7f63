/*
 * Checks copyPixels by copying a small numbered source into a zeroed destination and comparing
 * every destination pixel. Each case runs through copyInto4x3 with fresh pictures, so no case sees
 * another's pixels. Null pictures are tested apart.
 */
#include "app/pixel_copy.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/test_picture.h"

namespace {

// A 3 × 2 source whose pixels are numbered 1..6 row by row.
void number(TestPicture& p) {
    // Numbering starts at 1 so that no source pixel looks like the background 0.
    for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = uint32_t(i + 1);
}

std::vector<uint32_t> copyInto4x3(int dstX, int dstY, int srcX, int srcY, int w, int h) {
    TestPicture dst(4, 3, 0);
    TestPicture src(3, 2, 0);
    number(src);
    copyPixels(&dst.image, dstX, dstY, &src.image, srcX, srcY, w, h);
    return dst.data;
}

TEST(PixelCopy, CopiesAndClips) {
    struct Case {
        const char* what;
        int dstX, dstY, srcX, srcY, w, h;
        std::vector<uint32_t> expected;  // the 4 × 3 destination afterwards
    };
    // Clipping at the start moves both rectangles together. From destination (-1, -1) one column
    // and one row are skipped, so source pixel 5 at (1, 1) lands at (0, 0); a source start of -1
    // puts pixel 1 at destination x 1.
    const Case cases[] = {
        {"whole source", 1, 1, 0, 0, 3, 2, {0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6}},
        {"cut at the right and bottom edges", 2, 2, 0, 0, 3, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
        {"starting left of and above the frame", -1, -1, 0, 0, 3, 2, {5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"wider than the source", 0, 0, 1, 0, 5, 1, {2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative source start", 0, 0, -1, 0, 2, 1, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"entirely outside", 4, 0, 0, 0, 3, 2, std::vector<uint32_t>(12, 0)},
        {"far outside without wrapping", 0x7FFFFFF0, 0, 0, 0, 0x7FFFFFFF, 2, std::vector<uint32_t>(12, 0)},
        {"empty rectangle", 0, 0, 0, 0, 0, 2, std::vector<uint32_t>(12, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copyInto4x3(c.dstX, c.dstY, c.srcX, c.srcY, c.w, c.h), c.expected) << c.what;
}

TEST(PixelCopy, NullPicturesDoNothing) {
    TestPicture dst(2, 2, 9);
    copyPixels(&dst.image, 0, 0, nullptr, 0, 0, 2, 2);
    copyPixels(nullptr, 0, 0, &dst.image, 0, 0, 2, 2);
    EXPECT_EQ(dst.data, std::vector<uint32_t>(4, 9));
}

}  // namespace
