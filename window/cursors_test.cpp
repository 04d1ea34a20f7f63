/*
 * Checks the cursor functions that take only an index and keep their handles in a shared `cursors`
 * array. As that array is not part of the fixture, each test loads it anew before using it, and
 * the fake platform's state is reset around each test.
 */
#include "window/cursors.h"

#include <gtest/gtest.h>

#include "window/test_support.h"

namespace {

class CursorsTest : public ::testing::Test {
protected:
    void SetUp() override { window_test::resetAll(); }
    void TearDown() override { window_test::resetAll(); }
};

TEST_F(CursorsTest, LoadsTheThreeResourcesInIndexOrder) {
    loadCursors();
    EXPECT_EQ(fake::state().cursorsLoaded, (std::vector<int>{115, 121, 122}));
    const int resources[] = {115, 121, 122};
    for (int32_t i = 0; i < cursorCount; i++) {
        setPointerCursor(i);
        EXPECT_EQ(fake::state().currentCursor, resources[i]);
    }
}

TEST_F(CursorsTest, MissingResourceGivesANullCursor) {
    fake::state().missingCursors = {121};
    loadCursors();
    EXPECT_NE(cursors[cursorArrow], nullptr);
    EXPECT_EQ(cursors[cursorPoint], nullptr);
    EXPECT_NE(cursors[cursorPress], nullptr);
    // Showing a loaded cursor first makes the change to 0 visible.
    setPointerCursor(cursorPress);
    setPointerCursor(cursorPoint);
    EXPECT_EQ(fake::state().currentCursor, 0);
}

TEST_F(CursorsTest, IndexOutOfRangeChangesNothing) {
    loadCursors();
    // Starting from cursor 121 shows that neither bad index changes the shape.
    setPointerCursor(cursorPoint);
    setPointerCursor(3);
    setPointerCursor(-1);
    EXPECT_EQ(fake::state().currentCursor, 121);
}

}  // namespace
