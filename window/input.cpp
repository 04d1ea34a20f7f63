// Pointer input on the skin. Every pointer message visits the widgets in
// index order; handlers only post commands, which the frame loop performs.
#include "window/input.h"

#include <cstddef>

#include "window/widgets.h"

bool windowActive = true;

namespace {

// Widget handlers are null until start-up assigns them.
void callHandler(int32_t index, const Widget& w, int32_t x, int32_t y) {
    // Handlers get positions relative to the widget's corner: with the corner at 179, 82, a
    // pointer at 186, 86 arrives as 7, 4. They can be negative or beyond its size, as a release is
    // not hit-tested.
    if (w.onPointer) w.onPointer(index, x - w.left, y - w.top);
}

void onButtonDown(const PointerInput& input, int32_t x, int32_t y) {
    for (int32_t i = 0; i < widgetCount; i++) {
        Widget& w = widgetTable[static_cast<size_t>(i)];
        if (!hitTestWidget(x, y, i)) continue;
        setPointerCursor(input.cursors, PressCursor);
        w.pressed = true;
        w.armed = true;
        // A slider acts on the press already; a button waits for the release.
        if (!w.isButton) callHandler(i, w, x, y);
    }
}

// What one move found over all widgets; it decides the pointer shape and whether the window may be
// dragged.
enum CursorState { NoWidget = 0, OverWidget = 1, Engaged = 2 };

void onMove(const PointerInput& input, WindowHandle window, uintptr_t wParam, int32_t x, int32_t y) {
    bool held = (wParam & MK_LBUTTON) != 0;
    int32_t state = NoWidget;
    for (int32_t i = 0; i < widgetCount; i++) {
        Widget& w = widgetTable[static_cast<size_t>(i)];
        // Reads the flags as the previous message left them, before this move changes them. So the
        // first move off a widget still counts as engaged, and a drag that began on a widget never
        // turns into a window move.
        if (w.pressed || w.armed || w.hover) state = Engaged;
        if (hitTestWidget(x, y, i)) {
            setPointerCursor(input.cursors, held ? PressCursor : PointCursor);
            w.hover = true;
            // Coming back with the press still on arms the widget again, so a release there acts.
            if (w.pressed) w.armed = true;
            if (!w.isButton && w.pressed) callHandler(i, w, x, y);
            state = OverWidget;
        } else {
            w.hover = false;
            // Leaving disarms at once, but `pressed` lasts while the button is held. It is dropped
            // on a move without the button, which covers a release that never arrived.
            w.armed = false;
            if (!held) w.pressed = false;
        }
    }
    if (state == NoWidget) setPointerCursor(input.cursors, ArrowCursor);
    else if (state == Engaged) setPointerCursor(input.cursors, PressCursor);
    // A drag on empty skin moves the window; the send returns when the
    // button is released.
    if (held && state == NoWidget) platform::sendMessage(window, WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

// Ends every press. A widget acts if it is still armed, wherever the pointer is now: dragging off
// has disarmed it, but a jump with no move between has not.
void onButtonUp(const PointerInput& input, int32_t x, int32_t y) {
    setPointerCursor(input.cursors, ArrowCursor);
    for (int32_t i = 0; i < widgetCount; i++) {
        Widget& w = widgetTable[static_cast<size_t>(i)];
        if (w.armed && w.pressed) {
            callHandler(i, w, x, y);
            setPointerCursor(input.cursors, PointCursor);
        }
        // Hover goes too, though the pointer may still be over the widget; the next move sets it
        // again.
        w.hover = false;
        w.pressed = false;
        w.armed = false;
    }
}

}  // namespace

// `context` has to point to a PointerInput that outlives the window's messages. The right click
// and activation return 1 and end the handling; the other messages return 0.
int32_t inputWindowProc(void* context, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const PointerInput& input = *static_cast<const PointerInput*>(context);
    int32_t x = pointParamX(lParam);
    int32_t y = pointParamY(lParam);
    switch (message) {
    case WM_ACTIVATE:
        // Only the low word tells the activation state; the high word tells whether the window is
        // minimised, so 0x10000 means inactive.
        windowActive = (wParam & 0xFFFF) != 0;
        return 1;  // activation needs no default handling
    case WM_DISPLAYCHANGE:
        postRequest(input.sink, WindowRequest::RecreateWindow);
        return 0;
    case WM_RBUTTONDOWN:
        postRequest(input.sink, WindowRequest::ShowCredits);
        return 1;
    case WM_LBUTTONDOWN:
        onButtonDown(input, x, y);
        return 0;
    case WM_MOUSEMOVE:
        onMove(input, window, wParam, x, y);
        return 0;
    case WM_LBUTTONUP:
        onButtonUp(input, x, y);
        return 0;
    default:
        return 0;
    }
}
