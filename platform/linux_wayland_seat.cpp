// The Wayland seat: its pointer and keyboard are taken as it offers them,
// and let go when it no longer does.
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

void capabilities(void*, wl_seat* seat, uint32_t offered) {
    Connection& c = connection();
    const bool pointer = (offered & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool keyboard = (offered & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (pointer && !c.pointer) {
        c.pointer = wl_seat_get_pointer(seat);
        watchPointer(c.pointer);
    } else if (!pointer && c.pointer) {
        wl_pointer_release(c.pointer);
        c.pointer = nullptr;
        c.pointerInside = false;
        c.leftHeld = false;
    }
    if (keyboard && !c.keyboard) {
        c.keyboard = wl_seat_get_keyboard(seat);
        watchKeyboard(c.keyboard);
    } else if (!keyboard && c.keyboard) {
        wl_keyboard_release(c.keyboard);
        c.keyboard = nullptr;
        forgetKeyboard();
    }
}

void seatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener{capabilities, seatName};

}  // namespace

void watchSeat(wl_seat* seat) { wl_seat_add_listener(seat, &seatListener, nullptr); }

}  // namespace platform::wayland
