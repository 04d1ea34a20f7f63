/*
 * Checks shapeRuns on small hand-written masks, comparing whole vectors so that order counts too.
 */
#include "platform/shape_runs.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ShapeRuns, RunsPerRowLeftToRight) {
    // 5 × 3: a run touching both edges, two runs in one row, an empty row.
    const uint8_t inside[] = {
        1, 1, 1, 1, 1,
        0, 1, 0, 1, 1,
        0, 0, 0, 0, 0,
    };
    // In row 1 the zero at x = 2 splits the runs at x = 1 and x = 3.
    std::vector<ShapeRun> expected = {{0, 0, 5}, {1, 1, 1}, {3, 1, 2}};
    EXPECT_EQ(shapeRuns(inside, 5, 3), expected);
}

TEST(ShapeRuns, AnyNonZeroByteIsInside) {
    // Different non-zero values side by side must still join into one run.
    const uint8_t inside[] = {0, 255, 7, 0};
    std::vector<ShapeRun> expected = {{1, 0, 2}};
    EXPECT_EQ(shapeRuns(inside, 4, 1), expected);
}

TEST(ShapeRuns, NothingForEmptyOrMissingShape) {
    const uint8_t none[] = {0, 0, 0, 0};
    EXPECT_TRUE(shapeRuns(none, 2, 2).empty());
    EXPECT_TRUE(shapeRuns(nullptr, 2, 2).empty());
    EXPECT_TRUE(shapeRuns(none, 0, 2).empty());
    EXPECT_TRUE(shapeRuns(none, 2, -1).empty());
}

}  // namespace
}  // namespace platform
