// The Wayland pointer: enter, motion and the left and right buttons over the
// window become pointer events in skin pixels; the press's serial starts the
// window move (defaultWindowProc's SC_DRAGMOVE: xdg_toplevel.move, the
// compositor then moves the window itself).
#include <linux/input-event-codes.h>

#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

// Null when there is no window or the surface is another one, so that enter takes up the pointer
// for the window's own surface only.
Window* windowUnderPointer(wl_surface* surface) {
    Window* window = connection().window;
    return window && window->surface == surface ? window : nullptr;
}

// Takes the position and the left button from the connection, as a Wayland button event carries no
// coordinates. Handlers therefore store their news before calling this. Without a window, or with
// the pointer outside it, nothing is queued.
void queuePointer(InputKind kind, PointerButton button) {
    const Connection& c = connection();
    if (!c.pointerInside || !c.window) return;
    InputEvent event;
    event.kind = kind;
    event.x = skinPixelOfLogical(c.pointerX, c.window->scale);
    event.y = skinPixelOfLogical(c.pointerY, c.window->scale);
    event.button = button;
    event.leftHeld = c.leftHeld;
    queueEvent(c.window, event);
}

void enter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    Connection& c = connection();
    if (!windowUnderPointer(surface)) return;
    c.pointerInside = true;
    c.pointerSerial = serial;
    c.pointerX = x;
    c.pointerY = y;
    // The compositor does not keep a client's cursor image across an enter, so the record of the
    // one shown is dropped before showCursor. The serial is stored first because setting a cursor
    // needs that of the latest enter.
    c.cursorShown = nullptr;
    showCursor();
    queuePointer(InputKind::PointerMoved, PointerButton::Other);
}

void leave(void*, wl_pointer*, uint32_t, wl_surface*) {
    Connection& c = connection();
    c.pointerInside = false;
    // A move the compositor ran ends with the pointer elsewhere; the press
    // that began it is over.
    c.leftHeld = false;
}

void motion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Connection& c = connection();
    c.pointerX = x;
    c.pointerY = y;
    queuePointer(InputKind::PointerMoved, PointerButton::Other);
}

void button(void*, wl_pointer*, uint32_t serial, uint32_t, uint32_t code, uint32_t state) {
    Connection& c = connection();
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    const PointerButton which =
        code == BTN_LEFT ? PointerButton::Left : code == BTN_RIGHT ? PointerButton::Right : PointerButton::Other;
    // A press of any button replaces the serial, a release does not: the window move must name a
    // press.
    if (pressed) c.pressSerial = serial;
    // Updated before queueing, so a left press reports leftHeld true and its release false.
    if (which == PointerButton::Left) c.leftHeld = pressed;
    queuePointer(pressed ? InputKind::ButtonPressed : InputKind::ButtonReleased, which);
}

// Scrolling is ignored, but the empty handlers must stay: libwayland aborts when an event arrives
// for a null listener entry.
void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void frame(void*, wl_pointer*) {}
void axisSource(void*, wl_pointer*, uint32_t) {}
void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener pointerListener{enter, leave, motion, button, axis, frame, axisSource, axisStop,
                                          axisDiscrete, nullptr};

}  // namespace

void watchPointer(wl_pointer* pointer) { wl_pointer_add_listener(pointer, &pointerListener, nullptr); }

int32_t defaultWindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t) {
    Window* window = windowOf(handle);
    Connection& c = connection();
    // Only a drag with the left button still held goes on, since the compositor may ignore a move
    // whose serial matches no current press.
    if (!window || message != WM_SYSCOMMAND || wParam != SC_DRAGMOVE || !c.seat || !c.leftHeld) return 0;
    xdg_toplevel_move(window->toplevel, c.seat, c.pressSerial);
    wl_display_flush(c.display);
    // The compositor now has the pointer and the release may not arrive here. Clearing the flag
    // keeps later events from reporting a held button and a second call from starting another
    // move.
    c.leftHeld = false;
    return 0;
}

}  // namespace platform::wayland
