/*
 * Checks the layout against sizes worked out by hand and against relations that must hold whatever
 * the sizes are: the parts stay inside the box and do not cover each other. The table test
 * rebuilds the text's extent through textGlyphAt, which ties that function to the layout's own
 * sizes. Two smaller tests cover the glyph steps and the edges of rectContains.
 */
#include "platform/message_box_layout.h"

#include <gtest/gtest.h>

namespace {

bool inside(const BoxRect& inner, const BoxRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Rectangles that merely touch do not overlap: a part ending at x 28 may sit right beside one
// starting at 28.
bool overlap(const BoxRect& a, const BoxRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct LayoutCase {
    const char* name;
    std::vector<std::string> lines;
    std::string caption;
    int32_t width, height;
};

TEST(MessageBoxLayout, SizeFollowsTheTextAndTheCaption) {
    // The least height is 30 down to the body, 16 for the mark, 12 of margin, 20 for the button
    // and 12 below it, 90 in all; three lines need 34 in place of the 16, which gives 108.
    const LayoutCase cases[] = {
        {"a word: the least width, a line's height under the mark", {"x"}, "Loading Error", 200, 90},
        {"the longest line sets the width", {std::string(60, 'a')}, "ERROR", 38 + 480 + 12, 90},
        {"a long caption sets the width", {"x"}, std::string(40, 'c'), 24 + 320, 90},
        {"each line below the mark's height adds its height", {"a", "b", "c"}, "", 200, 108},
        {"no text at all", {}, "", 200, 90},
    };
    for (const LayoutCase& c : cases) {
        const MessageBoxLayout box = layoutMessageBox(c.lines, c.caption);
        EXPECT_EQ(box.width, c.width) << c.name;
        EXPECT_EQ(box.height, c.height) << c.name;

        const BoxRect whole{0, 0, box.width, box.height};
        const int32_t rows = static_cast<int32_t>(c.lines.size());
        size_t longest = 0;
        for (const std::string& line : c.lines) longest = std::max(longest, line.size());
        // Column `longest` is one past the last glyph, so last.x is the text's exclusive right
        // edge; with no lines, row 0 stands in and the rectangle has no width.
        const BoxPoint last = textGlyphAt(box, rows > 0 ? rows - 1 : 0, static_cast<int32_t>(longest));
        const BoxRect text{box.text.x, box.text.y, last.x - box.text.x, last.y + 8 - box.text.y};
        const BoxRect caption{box.caption.x, box.caption.y, static_cast<int32_t>(c.caption.size()) * 8, 8};
        EXPECT_TRUE(inside(box.title, whole)) << c.name;
        EXPECT_TRUE(inside(caption, box.title)) << c.name;
        EXPECT_TRUE(inside(box.mark, whole)) << c.name;
        EXPECT_TRUE(inside(box.button, whole)) << c.name;
        if (rows > 0) {
            EXPECT_TRUE(inside(text, whole)) << c.name;
        }
        EXPECT_FALSE(overlap(box.mark, text)) << c.name;
        EXPECT_FALSE(overlap(box.title, box.mark)) << c.name;
        EXPECT_FALSE(overlap(text, box.button)) << c.name;
        EXPECT_FALSE(overlap(box.mark, box.button)) << c.name;
        // Comparing doubled positions avoids a division here, and the 1 allows for the layout's
        // own halving rounding down.
        EXPECT_LE(std::abs(box.button.x * 2 + box.button.width - box.width), 1) << c.name << ": centred";
        const BoxRect label{box.buttonLabel.x, box.buttonLabel.y, 16, 8};
        EXPECT_TRUE(inside(label, box.button)) << c.name;
    }
}

TEST(MessageBoxLayout, GlyphsStepByTheirWidthAndLinesByTheLineHeight) {
    const MessageBoxLayout box = layoutMessageBox({"abc", "de"}, "");
    const struct {
        int32_t row, column, dx, dy;
    } cases[] = {{0, 0, 0, 0}, {0, 2, 16, 0}, {1, 0, 0, messageLineHeight}, {1, 1, 8, messageLineHeight}};
    for (const auto& c : cases) {
        const BoxPoint at = textGlyphAt(box, c.row, c.column);
        EXPECT_EQ(at.x, box.text.x + c.dx) << c.row << "," << c.column;
        EXPECT_EQ(at.y, box.text.y + c.dy) << c.row << "," << c.column;
    }
}

TEST(MessageBoxLayout, RectContainsItsPixelsOnly) {
    const BoxRect r{10, 20, 5, 3};
    // (14, 22) is the last pixel inside; each point outside lies one pixel beyond a different
    // edge.
    const struct {
        int32_t x, y;
        bool in;
    } cases[] = {{10, 20, true}, {14, 22, true}, {15, 22, false}, {14, 23, false}, {9, 20, false}, {10, 19, false}};
    for (const auto& c : cases) EXPECT_EQ(rectContains(r, c.x, c.y), c.in) << c.x << "," << c.y;
}

}  // namespace
