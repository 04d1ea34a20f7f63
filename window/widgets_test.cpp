#include "window/widgets.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testkit/window_test_support.h"

namespace {

using window_test::MaskPicture;

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { window_test::resetAll(); }
    void TearDown() override { window_test::resetAll(); }
};

TEST_F(WidgetsTest, InitFillsTheBuiltInTable) {
    struct Row {
        const char* spriteName;
        int32_t left, top;
        uint32_t hitColor;
        int32_t isButton;
    };
    const Row expected[widgetCount] = {
        {"play.png", 211, 82, 0xFF00FF00, 1},     {"pause.png", 179, 82, 0xFFFF0000, 1},
        {"bk.png", 179, 115, 0xFF0000FF, 1},      {"fw.png", 211, 115, 0xFF00FFFF, 1},
        {"stop.png", 203, 106, 0xFFFF00FF, 1},    {"minimize.png", 182, 6, 0xFFFFFFFF, 1},
        {"close.png", 197, 10, 0xFFFFFFFF, 1},    {"volumebar.png", 33, 70, 0xFFFFFFFF, 0},
    };
    widgetTable[3].pressed = true;  // left over from before: init starts afresh
    widgetTable[3].width = 9;
    initWidgetTable();
    for (int32_t i = 0; i < widgetCount; i++) {
        SCOPED_TRACE(i);
        const Widget& w = widgetTable[static_cast<size_t>(i)];
        EXPECT_STREQ(w.spriteName, expected[i].spriteName);
        EXPECT_EQ(w.left, expected[i].left);
        EXPECT_EQ(w.top, expected[i].top);
        EXPECT_EQ(w.hitColor, expected[i].hitColor);
        EXPECT_EQ(w.isButton, expected[i].isButton);
        EXPECT_EQ(w.width, 0);
        EXPECT_EQ(w.height, 0);
        EXPECT_FALSE(w.pressed || w.armed || w.latched || w.hover);
        EXPECT_EQ(w.sprite, nullptr);
        EXPECT_EQ(w.onPointer, nullptr);
    }
}

// Close button (white) at (197, 10), 12 × 10, on a 240 × 40 mask.
class HitTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        initWidgetTable();
        Widget& close = widgetTable[CloseWidget];
        close.width = 12;
        close.height = 10;
        mask.fill(197, 10, 12, 10, 0xFFFFFFFF);
        mask.at(200, 12) = 0xFF808080;  // a grey pixel inside the rectangle
        mask.at(205, 17) = 0x00FFFFFF;  // white without its alpha
        mask.at(206, 17) = 0xFEFFFFFF;  // white, nearly opaque
        mask.at(196, 10) = 0xFFFFFFFF;  // white just outside it
        // White where a point right of the mask's edge would land if its row
        // were not checked: (250, 12) read as the 10th pixel of row 13.
        mask.at(10, 13) = 0xFFFFFFFF;
        skinMask = &mask.image;
    }
    MaskPicture mask{240, 40, 0xFF000000};
};

TEST_F(HitTest, RectangleAndMaskColourDecide) {
    struct Case {
        int32_t x, y, hit;
    };
    const Case cases[] = {
        {197, 10, 1}, {208, 19, 1}, {203, 15, 1},  // corners and middle
        {209, 15, 0}, {203, 20, 0},                // right and bottom edges are exclusive
        {196, 10, 0}, {203, 9, 0},                 // left of and above the rectangle
        {200, 12, 0},                              // inside, but not the hit colour
        {205, 17, 0}, {206, 17, 0},                // the hit colour with another alpha
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitTestWidget(c.x, c.y, CloseWidget), c.hit) << c.x << "," << c.y;
}

TEST_F(HitTest, ColourAloneDoesNotHitAnotherWidget) {
    // The minimise button shares white but its rectangle lies elsewhere.
    widgetTable[MinimizeWidget].width = 10;
    widgetTable[MinimizeWidget].height = 10;
    EXPECT_EQ(hitTestWidget(203, 15, MinimizeWidget), 0);
    EXPECT_EQ(hitTestWidget(190, 10, MinimizeWidget), 0);  // in its rectangle, but black
}

TEST_F(HitTest, OutsideTheMaskOrWithoutOneIsAMiss) {
    Widget& close = widgetTable[CloseWidget];
    close.width = 100;  // reaches past the mask's right edge
    EXPECT_EQ(hitTestWidget(250, 12, CloseWidget), 0);
    skinMask = nullptr;
    EXPECT_EQ(hitTestWidget(203, 15, CloseWidget), 0);
}

TEST_F(HitTest, WidgetWithoutSizeOrIndexOutOfRangeIsNeverHit) {
    EXPECT_EQ(hitTestWidget(211, 82, PlayWidget), 0);  // no sprite loaded: size 0
    EXPECT_EQ(hitTestWidget(203, 15, -1), 0);
    EXPECT_EQ(hitTestWidget(203, 15, widgetCount), 0);
}

}  // namespace
