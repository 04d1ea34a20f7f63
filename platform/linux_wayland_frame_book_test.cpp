#include "platform/linux_wayland_frame_book.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {

bool operator==(const FrameRect& a, const FrameRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const FrameRect& r, std::ostream* out) {
    *out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

constexpr int32_t W = 4, H = 3;
constexpr int HeldBack = -1;
const FrameRect All{0, 0, W, H};

using Rects = std::vector<FrameRect>;

// A buffer's pixel as the conversion makes it from the frame's.
uint32_t converted(uint32_t pixel, uint32_t conversion) { return pixel + conversion * 1000; }

bool inside(const Rects& rects, int32_t x, int32_t y) {
    for (const FrameRect& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

TEST(WaylandFrameBook, EachBufferGetsWhatChangedAndWhatItMissed) {
    // Frames of 4 x 3 pixels go to two buffers as the compositor frees them
    // (or to none: held back while the last commit's callback is awaited).
    // Each step changes the pixels in its rectangles; the buffer written
    // must then hold the whole frame converted, and the surface may differ
    // from what it showed before only where the commit damages.
    struct Step {
        Rects rects;
        bool whole;
        uint32_t conversion;
        int buffer;  // the one free, or HeldBack
        bool made;   // that buffer was made anew
        Rects convert, damage;
    };
    const Step steps[] = {
        {{{1, 1, 2, 2}}, false, 255, 0, true, {All}, {All}},  // the first frame is whole
        {{{0, 0, 1, 1}}, false, 255, 1, true, {{0, 0, 1, 1}, All}, {{0, 0, 1, 1}}},  // a new buffer
        {{{2, 1, 4, 2}}, false, 255, 0, false, {{2, 1, 4, 2}, {0, 0, 1, 1}}, {{2, 1, 4, 2}}},
        {{}, false, 255, 0, false, {}, {}},  // nothing changed: nothing goes out
        {{{3, 2, 4, 3}}, false, 255, HeldBack, false, {}, {}},
        // Buffer 1 missed steps 2 and 4, the surface step 4.
        {{{0, 2, 1, 3}}, false, 255, 1, false, {{0, 2, 1, 3}, {2, 1, 4, 3}}, {{0, 2, 1, 3}, {3, 2, 4, 3}}},
        {{}, false, 128, 0, false, {All}, {All}},  // another constant alpha: everything
        {{{1, 0, 2, 1}}, false, 128, 1, false, {{1, 0, 2, 1}, All}, {{1, 0, 2, 1}}},
        {{{1, 1, 3, 2}}, false, 128, 1, false, {{1, 1, 3, 2}}, {{1, 1, 3, 2}}},  // the same buffer again
        {{{0, 0, 2, 1}}, false, 128, 0, true, {{0, 0, 2, 1}, All}, {{0, 0, 2, 1}}},
        {{{2, 2, 3, 3}}, true, 128, 1, false, {All}, {All}},  // whole
    };
    FrameBook book;
    FrameWrite write;
    std::vector<uint32_t> frame(W * H, 0), buffers[2], surface(W * H, 0);
    buffers[0] = buffers[1] = std::vector<uint32_t>(W * H, 0xDEAD);
    uint32_t value = 1;
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++)
                if (step.whole || inside(step.rects, x, y)) frame[y * W + x] = value++;
        const int32_t count = static_cast<int32_t>(step.rects.size());
        takeFrame(book, W, H, step.conversion, {step.rects.data(), count, step.whole});
        EXPECT_EQ(frameShowsNew(book), step.buffer == HeldBack || !step.convert.empty());
        if (!frameShowsNew(book)) continue;
        if (step.buffer == HeldBack) {
            frameHeldBack(book);
            continue;
        }
        if (step.made) {
            buffers[step.buffer].assign(W * H, 0xDEAD);
            bufferMade(book, step.buffer);
        }
        writeFrame(book, step.buffer, write);
        EXPECT_EQ(write.convert, step.convert);
        EXPECT_EQ(write.damage, step.damage);
        std::vector<uint32_t>& buffer = buffers[step.buffer];
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++)
                if (inside(write.convert, x, y)) buffer[y * W + x] = converted(frame[y * W + x], step.conversion);
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                const size_t i = static_cast<size_t>(y * W + x);
                EXPECT_EQ(buffer[i], converted(frame[i], step.conversion)) << "buffer at " << x << "," << y;
                if (!inside(write.damage, x, y)) {
                    EXPECT_EQ(buffer[i], surface[i]) << "undamaged at " << x << "," << y;
                }
            }
        surface = buffer;
    }
}

TEST(WaylandFrameBook, ChangesAreClippedToTheFrame) {
    struct Case {
        Rects rects;
        bool whole;
        Rects changed;
    };
    const Case cases[] = {
        {{{1, 1, 2, 2}}, false, {{1, 1, 2, 2}}},
        {{{-3, -1, 2, 1}, {3, 2, 9, 7}}, false, {{0, 0, 2, 1}, {3, 2, 4, 3}}},  // reaching out
        {{{1, 0, 3, 2}, {2, 1, 4, 3}}, false, {{1, 0, 3, 2}, {2, 1, 4, 3}}},   // overlapping: both
        {{{5, 0, 8, 2}, {0, -4, 4, 0}, {2, 2, 2, 3}}, false, {}},               // outside or empty: none
        {{}, false, {}},
        {{{1, 1, 2, 2}}, true, {All}},
    };
    for (const Case& c : cases) {
        FrameBook book;
        takeFrame(book, W, H, 255, {});  // the first frame, whole
        takeFrame(book, W, H, 255, {c.rects.data(), static_cast<int32_t>(c.rects.size()), c.whole});
        EXPECT_EQ(book.changed, c.changed) << c.rects.size() << " rectangles";
    }
    // Rectangles counted but not given: anything may have changed.
    FrameBook book;
    takeFrame(book, W, H, 255, {});
    takeFrame(book, W, H, 255, {nullptr, 2, false});
    EXPECT_EQ(book.changed, Rects{All});
}

TEST(WaylandFrameBook, WholeAgainAfterTheBookIsNoLongerValidOrTheSizeChanges) {
    FrameBook book;
    const FrameRect one{1, 1, 2, 2};
    takeFrame(book, W, H, 255, {});
    takeFrame(book, W, H, 255, {&one, 1, false});
    EXPECT_EQ(book.changed, Rects{one});
    book.valid = false;  // a new scale or shape
    takeFrame(book, W, H, 255, {&one, 1, false});
    EXPECT_EQ(book.changed, Rects{All});
    takeFrame(book, 2, 2, 255, {&one, 1, false});
    EXPECT_EQ(book.changed, (Rects{{0, 0, 2, 2}}));
}

TEST(WaylandFrameBook, RectanglesUnite) {
    struct Case {
        FrameRect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {2, 1, 3, 4}, {2, 1, 3, 4}},
        {{2, 1, 3, 4}, {5, 5, 5, 9}, {2, 1, 3, 4}},  // an empty one counts as none
        {{1, 2, 3, 4}, {0, 3, 2, 6}, {0, 2, 3, 6}},
        {{0, 0, 5, 5}, {1, 1, 2, 2}, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) EXPECT_EQ(uniteRects(c.a, c.b), c.expected);
}

}  // namespace
}  // namespace platform
