/*
 * Checks the choice of a surface's scale and the coordinate conversions against two tables of
 * worked rows. The first test feeds chooseSurfaceScale a setting, output scales and a fraction,
 * and compares the fields it returns. The second writes its SurfaceScale values by hand, so a
 * failure there points at the conversions and not at the choice.
 */
#include "platform/linux_surface_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// The rows fill this by position, and `expected` by the field order of SurfaceScale: a field moved
// in either struct changes what the rows mean.
struct Case {
    const char* name;
    const char* setting;
    // May be empty: data() may then be null, which is fine because a count of 0 reads nothing.
    std::vector<int32_t> outputs;
    int32_t fractional120;
    bool viewport;
    SurfaceScale expected;  // enlargement, bufferScale, viewport, bufferPerLogical
};

TEST(SurfaceScale, ChosenFromOutputsFractionAndSetting) {
    const Case cases[] = {
        {"no output known", nullptr, {}, 0, false, {1, 1, false, 1}},
        {"one plain output", nullptr, {1}, 0, false, {1, 1, false, 1}},
        {"a dense output", nullptr, {2}, 0, false, {2, 2, false, 2}},
        {"across two, the larger", nullptr, {1, 3}, 0, false, {3, 3, false, 3}},
        {"never past four", nullptr, {6}, 0, false, {4, 4, false, 4}},
        {"a nonsense scale counts as 1", nullptr, {0, -2}, 0, false, {1, 1, false, 1}},
        {"1.5 with a viewport: 1, the rest the compositor's", nullptr, {2}, 180, true, {1, 1, true, 1}},
        {"2.5 with a viewport: 2", nullptr, {3}, 300, true, {2, 1, true, 2}},
        {"exactly 2 with a viewport", nullptr, {1}, 240, true, {2, 1, true, 2}},
        {"below 1 with a viewport: 1", nullptr, {1}, 90, true, {1, 1, true, 1}},
        {"a fraction without a viewport is not used", nullptr, {2}, 300, false, {2, 2, false, 2}},
        {"QUORREL_SCALE on a plain output", "3", {1}, 0, false, {3, 1, false, 1}},
        {"QUORREL_SCALE a multiple of the output's", "4", {2}, 0, false, {4, 2, false, 2}},
        {"QUORREL_SCALE not a multiple", "3", {2}, 0, false, {3, 1, false, 1}},
        {"QUORREL_SCALE below the output's", "1", {2}, 0, false, {1, 1, false, 1}},
        {"QUORREL_SCALE with a fraction", "3", {1}, 250, true, {3, 1, true, 2}},
        {"QUORREL_SCALE out of range is ignored", "9", {2}, 0, false, {2, 2, false, 2}},
        {"QUORREL_SCALE not a number is ignored", "2x", {1}, 0, false, {1, 1, false, 1}},
    };
    for (const Case& c : cases) {
        // The checks below go on after a failure, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        const SurfaceScale s =
            chooseSurfaceScale(c.setting, c.outputs.data(), c.outputs.size(), c.fractional120, c.viewport);
        // Compared field by field, not with operator==, so that a failure shows the field and both
        // its values.
        EXPECT_EQ(s.enlargement, c.expected.enlargement);
        EXPECT_EQ(s.bufferScale, c.expected.bufferScale);
        EXPECT_EQ(s.viewport, c.expected.viewport);
        EXPECT_EQ(s.bufferPerLogical, c.expected.bufferPerLogical);
    }
}

TEST(SurfaceScale, LogicalPositionsAndSizes) {
    // Hides the Case of the enclosing namespace within this test.
    struct Case {
        SurfaceScale scale;
        double logical;   // a pointer position
        int32_t skin;     // the skin pixel under it
        int32_t length;   // a length of skin pixels ...
        int32_t logicalLength;  // ... in logical pixels
    };
    // In the fourth row 250 skin pixels take 750 buffer pixels, at 2 a logical pixel: 375.
    const Case cases[] = {
        {{1, 1, false, 1}, 10.75, 10, 250, 250},
        {{2, 2, false, 2}, 10.75, 10, 250, 250},  // buffer scale: the compositor's pixels are skin pixels
        {{3, 1, false, 1}, 10.75, 3, 250, 750},   // enlarged in the buffer, shown 1:1
        {{3, 1, true, 2}, 10.75, 7, 250, 375},    // 3 buffer pixels a skin pixel, 2 a logical pixel
        {{2, 2, false, 2}, -0.5, -1, 1, 1},       // left of the window stays outside
        {{3, 1, false, 1}, -0.25, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // The positions are multiples of a quarter, so the product is whole and the cast drops
        // nothing: 10.75 gives 2752, -0.25 gives -64.
        const int32_t fixed = static_cast<int32_t>(c.logical * 256);
        EXPECT_EQ(skinPixelOfLogical(fixed, c.scale), c.skin) << c.logical << " at " << c.scale.enlargement;
        EXPECT_EQ(logicalOfSkin(c.length, c.scale), c.logicalLength) << c.length << " at " << c.scale.enlargement;
    }
}

}  // namespace
}  // namespace platform
