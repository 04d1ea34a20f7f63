/*
 * Checks cursor loading and selection against a fake platform, which records the resources loaded
 * and the cursor now set. The fixture resets that shared state before and after each test and
 * gives each test its own Cursors.
 */
#include "window/cursor_handles.h"

#include <gtest/gtest.h>

#include "testkit/window_test_support.h"

namespace {

class CursorHandlesTest : public ::testing::Test {
protected:
    void SetUp() override { window_test::resetAll(); }
    void TearDown() override { window_test::resetAll(); }
    Cursors cursors;
};

TEST_F(CursorHandlesTest, LoadsTheThreeResourcesInIndexOrder) {
    loadCursors(cursors);
    EXPECT_EQ(fake::state().cursorsLoaded, (std::vector<int>{115, 121, 122}));
    const int resources[] = {115, 121, 122};
    for (int32_t i = 0; i < cursorCount; i++) {
        setPointerCursor(cursors, i);
        EXPECT_EQ(fake::state().currentCursor, resources[i]);
    }
}

TEST_F(CursorHandlesTest, MissingResourceGivesANullCursor) {
    // Must be set before loadCursors, which asks for the resources.
    fake::state().missingCursors = {121};
    loadCursors(cursors);
    EXPECT_NE(cursors.handles[ArrowCursor], nullptr);
    EXPECT_EQ(cursors.handles[PointCursor], nullptr);
    EXPECT_NE(cursors.handles[PressCursor], nullptr);
    // A real cursor is shown first, so the 0 below proves that the null handle was passed on.
    setPointerCursor(cursors, PressCursor);
    setPointerCursor(cursors, PointCursor);
    EXPECT_EQ(fake::state().currentCursor, 0);
}

TEST_F(CursorHandlesTest, IndexOutOfRangeChangesNothing) {
    loadCursors(cursors);
    setPointerCursor(cursors, PointCursor);
    // 3 equals cursorCount, the first index past the end; -1 is the nearest one below the range.
    setPointerCursor(cursors, 3);
    setPointerCursor(cursors, -1);
    EXPECT_EQ(fake::state().currentCursor, 121);
}

}  // namespace
