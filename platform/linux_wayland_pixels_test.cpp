#include "platform/linux_wayland_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(WaylandPixels, LayeredFramesWeighedByTheConstantAlpha) {
    struct Case {
        uint32_t pixel;
        uint8_t constantAlpha;
        uint32_t expected;
    };
    const Case cases[] = {
        {0xFF336699, 255, 0xFF336699},  // opaque, full opacity: as it is
        {0xFF336699, 0, 0x00000000},    // nothing shows
        {0xFFFF8000, 128, 0x80804000},  // every channel halved, alpha too
        {0x80402010, 255, 0x80402010},  // premultiplied stays premultiplied
        {0x80402010, 51, 0x190C0603},
        {0x00000000, 200, 0x00000000},  // outside the shape stays transparent
    };
    for (const Case& c : cases) {
        FrameConversion conversion;
        conversion.layered = true;
        conversion.constantAlpha = c.constantAlpha;
        uint32_t out = 0xDEADBEEF;
        convertFrame(&c.pixel, 1, {0, 0, 1, 1}, conversion, 1, &out, 1);
        EXPECT_EQ(out, c.expected) << std::hex << c.pixel << " at " << std::dec << int(c.constantAlpha);
    }
}

TEST(WaylandPixels, OpaqueFramesAreTransparentOutsideTheShape) {
    const uint32_t frame[] = {0x00112233, 0x7F445566, 0x00778899, 0x10AABBCC};
    const uint8_t inside[] = {1, 0, 0, 1};
    FrameConversion shaped;
    shaped.inside = inside;
    uint32_t out[4] = {};
    convertFrame(frame, 2, {0, 0, 2, 2}, shaped, 1, out, 2);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{0xFF112233, 0, 0, 0xFFAABBCC}));
    FrameConversion whole;
    convertFrame(frame, 2, {0, 0, 2, 2}, whole, 1, out, 2);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4),
              (std::vector<uint32_t>{0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}));
}

TEST(WaylandPixels, EnlargedIntoAWiderBuffer) {
    // Each skin pixel a 2 x 2 block; the buffer's rows are wider than the
    // enlarged frame, and the pixels past it are left alone.
    const uint32_t frame[] = {0xFF000001, 0xFF000002};
    FrameConversion conversion;
    conversion.layered = true;
    std::vector<uint32_t> buffer(2 * 5, 0xAAAAAAAA);
    convertFrame(frame, 2, {0, 0, 2, 1}, conversion, 2, buffer.data(), 5);
    const std::vector<uint32_t> expected = {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xAAAAAAAA,
                                            0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xAAAAAAAA};
    EXPECT_EQ(buffer, expected);
}

TEST(WaylandPixels, OnlyTheRectangleAskedForIsWritten) {
    // A buffer keeps what it held outside the rectangle that changed. A
    // frame of 3 x 3 pixels (one value each), enlarged twice: six buffer
    // rows of six, rows 8 pixels apart.
    const uint32_t frame[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    FrameConversion conversion;
    conversion.layered = true;
    const uint32_t o = 0xAAAAAAAA;
    struct Case {
        FrameRect area;
        std::vector<uint32_t> rows;  // the buffer's rows 2 to 5, 8 pixels each
    };
    const Case cases[] = {
        {{1, 1, 3, 2}, {o, o, 5, 5, 6, 6, o, o, o, o, 5, 5, 6, 6, o, o, o, o, o, o, o, o, o, o,
                        o, o, o, o, o, o, o, o}},
        {{0, 2, 1, 3}, {o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, 7, 7, o, o, o, o, o, o,
                        7, 7, o, o, o, o, o, o}},
        {{2, 1, 2, 3}, std::vector<uint32_t>(32, o)},  // empty: nothing
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> buffer(6 * 8, o);
        convertFrame(frame, 3, c.area, conversion, 2, buffer.data(), 8);
        EXPECT_EQ(std::vector<uint32_t>(buffer.begin(), buffer.begin() + 16), std::vector<uint32_t>(16, o));
        EXPECT_EQ(std::vector<uint32_t>(buffer.begin() + 16, buffer.end()), c.rows)
            << c.area.left << "," << c.area.top << " to " << c.area.right << "," << c.area.bottom;
    }
}

TEST(WaylandPixels, InsideOfALayeredFrameIsWhereAlphaIsNotZero) {
    const uint32_t frame[] = {0x00FFFFFF, 0x01000000, 0xFF000000, 0x00000000};
    std::vector<uint8_t> inside = {9, 9, 9, 9};
    EXPECT_TRUE(insideOfAlpha(frame, 2, {0, 0, 2, 2}, inside.data()));
    EXPECT_EQ(inside, (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_FALSE(insideOfAlpha(frame, 2, {0, 0, 2, 2}, inside.data()));  // the same frame: no change
    // A rectangle at a time: the others stay; a change is told only where
    // the mask changed.
    struct Case {
        FrameRect area;
        bool changed;
        std::vector<uint8_t> mask;
    };
    const Case cases[] = {
        {{1, 1, 2, 2}, true, {9, 9, 9, 0}},
        {{0, 1, 1, 2}, true, {9, 9, 1, 9}},
        {{0, 0, 2, 1}, true, {0, 1, 9, 9}},
        {{1, 0, 2, 1}, true, {9, 1, 9, 9}},
        {{1, 1, 1, 2}, false, {9, 9, 9, 9}},  // empty
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> mask = {9, 9, 9, 9};
        EXPECT_EQ(insideOfAlpha(frame, 2, c.area, mask.data()), c.changed);
        EXPECT_EQ(mask, c.mask);
    }
    std::vector<uint8_t> settled = {0, 1, 0, 0};
    EXPECT_FALSE(insideOfAlpha(frame, 2, {0, 0, 2, 1}, settled.data()));  // row 0 as it was
    EXPECT_TRUE(insideOfAlpha(frame, 2, {0, 1, 2, 2}, settled.data()));   // pixel 2 comes in
}

TEST(WaylandPixels, InputRegionFromTheMasksRuns) {
    // . # # .
    // # . . #
    const uint8_t inside[] = {0, 1, 1, 0, 1, 0, 0, 1};
    struct Case {
        SurfaceScale scale;
        std::vector<LogicalRect> expected;
    };
    const Case cases[] = {
        {{1, 1, false, 1}, {{1, 0, 2, 1}, {0, 1, 1, 1}, {3, 1, 1, 1}}},
        {{2, 2, false, 2}, {{1, 0, 2, 1}, {0, 1, 1, 1}, {3, 1, 1, 1}}},  // logical pixels are skin pixels
        {{2, 1, false, 1}, {{2, 0, 4, 2}, {0, 2, 2, 2}, {6, 2, 2, 2}}},  // enlarged, shown 1:1
        {{3, 1, true, 2}, {{1, 0, 3, 1}, {0, 1, 1, 2}, {4, 1, 2, 2}}},   // 1.5 logical pixels a skin pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(inputRegionOf(inside, 4, 2, c.scale), c.expected) << "enlargement " << c.scale.enlargement;
    const uint8_t none[] = {0, 0, 0, 0};
    EXPECT_TRUE(inputRegionOf(none, 2, 2, SurfaceScale{}).empty());
}

}  // namespace
}  // namespace platform
