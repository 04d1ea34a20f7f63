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
        convertFrame(&c.pixel, 1, {0, 1}, conversion, 1, &out, 1);
        EXPECT_EQ(out, c.expected) << std::hex << c.pixel << " at " << std::dec << int(c.constantAlpha);
    }
}

TEST(WaylandPixels, OpaqueFramesAreTransparentOutsideTheShape) {
    const uint32_t frame[] = {0x00112233, 0x7F445566, 0x00778899, 0x10AABBCC};
    const uint8_t inside[] = {1, 0, 0, 1};
    FrameConversion shaped;
    shaped.inside = inside;
    uint32_t out[4] = {};
    convertFrame(frame, 2, {0, 2}, shaped, 1, out, 2);
    EXPECT_EQ(std::vector<uint32_t>(out, out + 4), (std::vector<uint32_t>{0xFF112233, 0, 0, 0xFFAABBCC}));
    FrameConversion whole;
    convertFrame(frame, 2, {0, 2}, whole, 1, out, 2);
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
    convertFrame(frame, 2, {0, 1}, conversion, 2, buffer.data(), 5);
    const std::vector<uint32_t> expected = {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xAAAAAAAA,
                                            0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xAAAAAAAA};
    EXPECT_EQ(buffer, expected);
}

TEST(WaylandPixels, OnlyTheRowsAskedForAreWritten) {
    // A buffer keeps what it held outside the rows that changed.
    const uint32_t frame[] = {0xFF000001, 0xFF000002, 0xFF000003};
    FrameConversion conversion;
    conversion.layered = true;
    // Three frame rows of one pixel, enlarged twice: six buffer rows of two.
    std::vector<uint32_t> buffer(6 * 2, 0xAAAAAAAA);
    convertFrame(frame, 1, {1, 2}, conversion, 2, buffer.data(), 2);
    const uint32_t old = 0xAAAAAAAA, second = 0xFF000002;
    EXPECT_EQ(buffer, (std::vector<uint32_t>{old, old, old, old, second, second, second, second, old, old, old, old}));
    convertFrame(frame, 1, {0, 0}, conversion, 2, buffer.data(), 2);  // no rows: nothing
    EXPECT_EQ(buffer[0], 0xAAAAAAAAu);
}

TEST(WaylandPixels, EachBufferWrittenShowsTheWholeFrame) {
    // Frames of four rows (one value a row) go to two buffers, as the
    // compositor frees them: each time, only the rows writeRows names are
    // written, yet the buffer written must then hold the frame entire.
    struct Step {
        std::vector<uint32_t> frame;
        size_t buffer;  // the one free
    };
    const Step steps[] = {
        {{1, 2, 3, 4}, 0},   // both new
        {{1, 9, 3, 4}, 1},   // the second, new, gets everything
        {{1, 9, 7, 4}, 0},   // the first missed row 1 and gets row 2 now
        {{1, 9, 7, 4}, 1},   // nothing changed, the second missed row 2
        {{5, 9, 7, 4}, 1},   // the same one again: the first misses row 0
        {{5, 9, 7, 8}, 0},
        {{5, 6, 7, 8}, 0},
        {{5, 6, 7, 8}, 1},
    };
    BufferRows rows[2] = {{{0, 4}}, {{0, 4}}};
    std::vector<uint32_t> buffers[2] = {std::vector<uint32_t>(4, 0), std::vector<uint32_t>(4, 0)};
    std::vector<uint32_t> last;
    int n = 0;
    for (const Step& step : steps) {
        FrameRows changed{0, 0};
        for (int32_t r = 0; r < 4; r++)
            if (last.empty() || last[r] != step.frame[r]) changed = uniteRows(changed, {r, r + 1});
        const FrameRows write = writeRows(rows, 2, step.buffer, changed);
        for (int32_t r = write.top; r < write.bottom; r++) buffers[step.buffer][r] = step.frame[r];
        EXPECT_EQ(buffers[step.buffer], step.frame) << "step " << n;
        last = step.frame;
        n++;
    }
}

TEST(WaylandPixels, RowsUnite) {
    struct Case {
        FrameRows a, b, expected;
    };
    const Case cases[] = {
        {{0, 0}, {2, 3}, {2, 3}}, {{2, 3}, {0, 0}, {2, 3}}, {{1, 2}, {4, 6}, {1, 6}},
        {{0, 5}, {1, 2}, {0, 5}}, {{3, 3}, {5, 4}, {5, 4}},  // both empty: empty
    };
    for (const Case& c : cases) {
        const FrameRows u = uniteRows(c.a, c.b);
        EXPECT_EQ(u.top, c.expected.top);
        EXPECT_EQ(u.bottom, c.expected.bottom);
    }
}

TEST(WaylandPixels, InsideOfALayeredFrameIsWhereAlphaIsNotZero) {
    const uint32_t frame[] = {0x00FFFFFF, 0x01000000, 0xFF000000, 0x00000000};
    std::vector<uint8_t> inside = {9, 9, 9, 9};
    insideOfAlpha(frame, 2, {0, 2}, inside.data());
    EXPECT_EQ(inside, (std::vector<uint8_t>{0, 1, 1, 0}));
    // A row at a time: the others stay.
    std::vector<uint8_t> second = {9, 9, 9, 9};
    insideOfAlpha(frame, 2, {1, 2}, second.data());
    EXPECT_EQ(second, (std::vector<uint8_t>{9, 9, 1, 0}));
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
