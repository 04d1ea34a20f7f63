/*
 * Checks the damage rectangle against hand-worked cases on a small frame, then the calls where a
 * frame is absent or a dimension is not positive.
 */
#include "platform/linux_frame_damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(FrameDamage, TheRectangleAroundEveryChangedPixel) {
    constexpr int32_t width = 7, height = 5;
    struct Change {
        int32_t x, y;
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        FrameDamage expected;
    };
    const Case cases[] = {
        {"nothing changed", {}, {}},
        {"one pixel inside", {{3, 2}}, {3, 2, 4, 3}},
        {"the first pixel", {{0, 0}}, {0, 0, 1, 1}},
        {"the last pixel", {{6, 4}}, {6, 4, 7, 5}},
        {"two corners span the frame", {{0, 4}, {6, 0}}, {0, 0, 7, 5}},
        {"rows apart, columns crossed", {{5, 1}, {1, 3}}, {1, 1, 6, 4}},
        {"two pixels of one row", {{2, 3}, {4, 3}}, {2, 3, 5, 4}},
    };
    std::vector<uint32_t> previous(width * height);
    // Each pixel gets a value of its own, so comparing against the wrong row or column would show
    // up as a difference.
    for (size_t i = 0; i < previous.size(); i++) previous[i] = 0xFF000000u + static_cast<uint32_t>(i);
    for (const Case& c : cases) {
        std::vector<uint32_t> next = previous;
        // Flips one bit, so the pixel is sure to differ from its previous value; naming a pixel
        // twice in one case would undo the change.
        for (const Change& change : c.changes) next[change.y * width + change.x] ^= 0x00010000u;
        const FrameDamage d = findFrameDamage(previous.data(), next.data(), width, height);
        EXPECT_EQ(d.empty(), c.expected.empty()) << c.what;
        // An expected empty result is judged by empty() alone: the edges of an empty rectangle are
        // not part of what is tested.
        if (c.expected.empty()) continue;
        EXPECT_EQ(d.left, c.expected.left) << c.what;
        EXPECT_EQ(d.top, c.expected.top) << c.what;
        EXPECT_EQ(d.right, c.expected.right) << c.what;
        EXPECT_EQ(d.bottom, c.expected.bottom) << c.what;
    }
}

TEST(FrameDamage, WithoutAPreviousFrameAllOfItAndNothingOfNoFrame) {
    const uint32_t frame[6] = {};
    const FrameDamage whole = findFrameDamage(nullptr, frame, 3, 2);
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.right, 3);
    EXPECT_EQ(whole.bottom, 2);
    EXPECT_TRUE(findFrameDamage(frame, nullptr, 3, 2).empty());
    EXPECT_TRUE(findFrameDamage(nullptr, frame, 0, 2).empty());
    EXPECT_TRUE(findFrameDamage(nullptr, frame, 3, -1).empty());
}

}  // namespace
}  // namespace platform
