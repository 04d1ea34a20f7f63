#include "window/input.h"

#include <gtest/gtest.h>

#include <tuple>

#include "testkit/window_test_support.h"

namespace {

using window_test::MaskPicture;

using Call = std::tuple<int32_t, int32_t, int32_t>;  // index, relative x, relative y
std::vector<Call> calls;
int32_t recordCall(int32_t index, int32_t x, int32_t y) {
    calls.emplace_back(index, x, y);
    return 0;
}

constexpr int32_t kArrow = 115, kPoint = 121, kPress = 122;

// The built-in table on a 250 × 150 mask: buttons 10 × 10, the volume bar
// 100 × 8, each rectangle painted with its hit colour. Stop overlaps the next
// button's rectangle; there the mask's colour is stop's.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_test::resetAll();
        calls.clear();
        initWidgetTable();
        for (Widget& w : widgetTable) {
            w.width = w.isButton ? 10 : 100;
            w.height = w.isButton ? 10 : 8;
            mask.fill(w.left, w.top, w.width, w.height, w.hitColor);
            w.onPointer = recordCall;
        }
        skinMask = &mask.image;
        loadCursors(input.cursors);
        input.sink = requests.sink();
    }
    void TearDown() override { window_test::resetAll(); }

    int32_t send(uint32_t message, uintptr_t wParam, int32_t x, int32_t y) {
        return inputWindowProc(&input, window, message, wParam, makePointParam(x, y));
    }
    int32_t down(int32_t x, int32_t y) { return send(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
    int32_t drag(int32_t x, int32_t y) { return send(WM_MOUSEMOVE, MK_LBUTTON, x, y); }
    int32_t hoverAt(int32_t x, int32_t y) { return send(WM_MOUSEMOVE, 0, x, y); }
    int32_t up(int32_t x, int32_t y) { return send(WM_LBUTTONUP, 0, x, y); }

    static void expectFlags(int32_t index, bool pressed, bool armed, bool hover) {
        const Widget& w = widgetTable[static_cast<size_t>(index)];
        EXPECT_EQ(w.pressed, pressed) << "widget " << index;
        EXPECT_EQ(w.armed, armed) << "widget " << index;
        EXPECT_EQ(w.hover, hover) << "widget " << index;
    }
    static void expectAllClear() {
        for (int32_t i = 0; i < widgetCount; i++) expectFlags(i, 0, 0, 0);
    }
    static int32_t cursor() { return fake::state().currentCursor; }

    MaskPicture mask{250, 150, 0xFF000000};
    window_test::RecordingSink requests;
    PointerInput input;
    WindowHandle window = nullptr;
};

TEST_F(InputTest, ClickActsOnceOnRelease) {
    EXPECT_EQ(down(213, 84), 0);  // play
    expectFlags(PlayWidget, 1, 1, 0);
    EXPECT_EQ(cursor(), kPress);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(up(215, 88), 0);
    EXPECT_EQ(calls, (std::vector<Call>{{PlayWidget, 4, 6}}));
    EXPECT_EQ(cursor(), kPoint);
    expectAllClear();
}

TEST_F(InputTest, OverlappingRectanglesAreToldApartByColour) {
    down(212, 115);  // in both stop's and next's rectangles; the mask says stop
    up(212, 115);
    down(218, 120);  // next only
    up(218, 120);
    EXPECT_EQ(calls, (std::vector<Call>{{StopWidget, 9, 9}, {NextWidget, 7, 5}}));
}

TEST_F(InputTest, PressDragOffReleaseCallsNothing) {
    down(185, 85);  // pause
    drag(100, 40);  // empty skin
    expectFlags(PauseWidget, 1, 0, 0);
    EXPECT_EQ(cursor(), kPress);
    up(100, 40);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(cursor(), kArrow);
    expectAllClear();
}

TEST_F(InputTest, PressDragOffAndBackReleaseCallsOnce) {
    down(185, 85);
    drag(100, 40);
    drag(186, 86);
    expectFlags(PauseWidget, 1, 1, 1);
    EXPECT_EQ(cursor(), kPress);
    up(186, 86);
    EXPECT_EQ(calls, (std::vector<Call>{{PauseWidget, 7, 4}}));
}

TEST_F(InputTest, ReleaseIsNotHitTestedAgain) {
    down(185, 85);
    up(100, 40);  // the pointer jumped: no move in between, so the press is still armed
    EXPECT_EQ(calls, (std::vector<Call>{{PauseWidget, 100 - 179, 40 - 82}}));
}

TEST_F(InputTest, DoubleClickActsAsTwoClicks) {
    for (int i = 0; i < 2; i++) {
        down(200, 12);  // close
        up(200, 12);
    }
    EXPECT_EQ(calls, (std::vector<Call>{{CloseWidget, 3, 2}, {CloseWidget, 3, 2}}));
}

TEST_F(InputTest, SliderActsOnPressEveryMoveAndRelease) {
    down(33, 72);
    drag(50, 73);
    drag(132, 71);
    up(132, 71);
    EXPECT_EQ(calls, (std::vector<Call>{{VolumeWidget, 0, 2}, {VolumeWidget, 17, 3},
                                        {VolumeWidget, 99, 1}, {VolumeWidget, 99, 1}}));
    expectAllClear();
}

TEST_F(InputTest, SliderDraggedOffStopsUpdatingAndDoesNotMoveTheWindow) {
    bool moved = false;
    fake::state().onDragMove = [&](WindowHandle) { moved = true; };
    down(40, 72);
    drag(40, 100);  // below the bar
    drag(45, 110);
    EXPECT_EQ(cursor(), kPress);
    up(45, 110);
    EXPECT_EQ(calls, (std::vector<Call>{{VolumeWidget, 7, 2}}));
    EXPECT_FALSE(moved);
}

TEST_F(InputTest, ReleaseOutsideTheWindowLeavesThePressForTheNextMove) {
    down(40, 72);
    drag(40, 200);  // off the bar and out of the window; the release is never seen
    calls.clear();
    hoverAt(60, 72);  // back over the bar with the button up
    expectFlags(VolumeWidget, 1, 1, 1);
    EXPECT_EQ(calls, (std::vector<Call>{{VolumeWidget, 27, 2}}));
    hoverAt(10, 10);  // off again, button up: the press is dropped
    expectFlags(VolumeWidget, 0, 0, 0);
}

// X11 delivers the release of a press that began in the window even when the
// pointer is outside it, at coordinates beyond its edges: the press ends there
// without a command, unless the widget was still armed (no move in between),
// since the release is not hit-tested again.
TEST_F(InputTest, ReleaseOutsideTheWindowAsX11DeliversIt) {
    struct Case {
        const char* what;
        int32_t widget, downX, downY;
        bool moveFirst;
        int32_t upX, upY;
        std::vector<Call> calls;  // after the press
    } cases[] = {
        {"button, dragged out left", PauseWidget, 185, 85, true, -20, 85, {}},
        {"button, dragged out below", PauseWidget, 185, 85, true, 185, 400, {}},
        {"slider, dragged out below", VolumeWidget, 40, 72, true, 40, 200, {}},
        {"button, released outside at once", PauseWidget, 185, 85, false, 300, -5, {{PauseWidget, 300 - 179, -5 - 82}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Widget& w : widgetTable) w.pressed = w.armed = w.hover = false;
        down(c.downX, c.downY);
        if (c.moveFirst) drag(c.upX, c.upY);
        calls.clear();
        up(c.upX, c.upY);
        EXPECT_EQ(calls, c.calls);
        expectAllClear();
        EXPECT_EQ(cursor(), c.calls.empty() ? kArrow : kPoint);
    }
}

TEST_F(InputTest, CursorFollowsTheLastPointerMessage) {
    hoverAt(213, 84);
    EXPECT_EQ(cursor(), kPoint);
    expectFlags(PlayWidget, 0, 0, 1);
    hoverAt(100, 40);  // just left the widget: it still counts as engaged
    EXPECT_EQ(cursor(), kPress);
    expectFlags(PlayWidget, 0, 0, 0);
    hoverAt(101, 40);
    EXPECT_EQ(cursor(), kArrow);
    drag(213, 84);  // held over a widget: pressing hand
    EXPECT_EQ(cursor(), kPress);
}

TEST_F(InputTest, DragOnEmptySkinStartsTheWindowMove) {
    SkinWindow skin;
    skin.create("t", 250, 150, 255, &mask.image, 0xFF000000, inputWindowProc, &input);
    window = skin.windowHandle;
    int moves = 0;
    fake::state().onDragMove = [&](WindowHandle w) {
        EXPECT_EQ(w, window);
        moves++;
    };
    down(100, 40);  // empty skin: nothing pressed
    expectAllClear();
    drag(105, 42);
    EXPECT_EQ(moves, 1);
    hoverAt(110, 44);  // a move without the button does not
    EXPECT_EQ(moves, 1);
    skin.destroy();
}

TEST_F(InputTest, RightClickAsksForTheCreditsAndLeavesWidgetsAlone) {
    EXPECT_EQ(send(WM_RBUTTONDOWN, 2, 213, 84), 1);
    EXPECT_EQ(requests.requests, std::vector<WindowRequest>{WindowRequest::ShowCredits});
    expectAllClear();
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputTest, DisplayChangeAsksForTheWindowAnew) {
    EXPECT_EQ(inputWindowProc(&input, window, WM_DISPLAYCHANGE, 32, 0), 0);
    EXPECT_EQ(requests.requests, std::vector<WindowRequest>{WindowRequest::RecreateWindow});
}

// A sink without a post function, as a window made without one has, drops
// the requests.
TEST_F(InputTest, RequestsWithoutASinkAreDropped) {
    input.sink = CommandSink{};
    EXPECT_EQ(send(WM_RBUTTONDOWN, 2, 213, 84), 1);
    EXPECT_EQ(inputWindowProc(&input, window, WM_DISPLAYCHANGE, 32, 0), 0);
    EXPECT_TRUE(requests.requests.empty());
}

TEST_F(InputTest, ActivationSetsWindowActiveAndEndsHandling) {
    struct Case {
        uintptr_t wParam;
        bool active;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {0x10000, false}, {0x10001, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(inputWindowProc(&input, window, WM_ACTIVATE, c.wParam, 0), 1);
        EXPECT_EQ(windowActive, c.active) << c.wParam;
    }
}

TEST_F(InputTest, WidgetsWithoutHandlersAreSafe) {
    for (Widget& w : widgetTable) w.onPointer = nullptr;
    down(40, 72);
    drag(41, 72);
    up(41, 72);
    down(213, 84);
    EXPECT_EQ(up(213, 84), 0);
    expectAllClear();
}

TEST_F(InputTest, OtherMessagesAreLeftToTheWindow) {
    EXPECT_EQ(inputWindowProc(&input, window, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_EQ(inputWindowProc(&input, window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(inputWindowProc(&input, window, WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(requests.requests.empty());
}

}  // namespace
