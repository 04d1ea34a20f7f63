/*
 * Checks which widgets get their sprite drawn, by painting a white 2 by 2 sprite over a black 4 by
 * 4 frame and reading the pixels back as text.
 */
#include "app/frame.h"

#include <gtest/gtest.h>

#include "testkit/test_picture.h"

namespace {

constexpr uint32_t Base = 0xFF000000, Sprite = 0xFFFFFFFF;

// A button's held-down sprite is drawn over the frame while the button is
// pressed and armed, or latched; never for the slider or without a sprite.
TEST(DrawWidgetSprites, DrawsPressedAndArmedOrLatchedButtons) {
    struct Case {
        const char* what;
        int32_t isButton, pressed, armed, latched;
        bool withSprite;
        bool drawn;
    } cases[] = {
        {"at rest", 1, 0, 0, 0, true, false},
        {"pressed and armed", 1, 1, 1, 0, true, true},
        {"pressed, dragged off", 1, 1, 0, 0, true, false},
        {"armed alone", 1, 0, 1, 0, true, false},
        {"latched", 1, 0, 0, 1, true, true},
        {"slider pressed and armed", 0, 1, 1, 0, true, false},
        {"slider latched", 0, 0, 0, 1, true, false},
        {"no sprite", 1, 1, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPicture frame(4, 4, Base);
        TestPicture sprite(2, 2, Sprite);
        // The other widgets keep their default state and draw nothing, so the picture shows the
        // one under test alone.
        WidgetTable table{};
        Widget& w = table[2];
        w.left = 1;
        w.top = 1;
        w.width = 2;
        w.height = 2;
        w.isButton = c.isButton;
        w.pressed = c.pressed;
        w.armed = c.armed;
        w.latched = c.latched;
        w.sprite = c.withSprite ? &sprite.image : nullptr;
        drawWidgetSprites(&frame.image, table);
        // Any colour other than the two turns into a question mark, so a blended pixel fails the
        // comparison. Drawn at 1, 1, the sprite covers exactly the middle four pixels.
        const auto legend = [](uint32_t p) { return p == Base ? '.' : p == Sprite ? '#' : '?'; };
        EXPECT_EQ(frame.rows(legend), c.drawn ? "....\n.##.\n.##.\n....\n" : "....\n....\n....\n....\n");
    }
}

}  // namespace
