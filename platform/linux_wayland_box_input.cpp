// The message box's pointer and keyboard: a click on OK (pressed and let go
// over it), Enter, Space or Escape dismiss the box; a press on the title
// strip moves it.
#include <linux/input-event-codes.h>

#include "platform/linux_wayland_box.h"
#include "platform/linux_wayland_keymap.h"

namespace platform::linux_layer {
namespace {

// Works the look out afresh from pointerIn, the position and armed, so callers update those first.
// An unchanged look asks for no redraw, which keeps plain pointer motion from repainting the box.
// Sliding off a pressed button shows Normal; sliding back shows Pressed again, since armed is
// kept.
void showButton(WaylandBox& box) {
    const bool over = box.pointerIn && rectContains(box.picture.layout.button, box.pointerX, box.pointerY);
    const ButtonLook look = !over ? ButtonLook::Normal : box.armed ? ButtonLook::Pressed : ButtonLook::Hovered;
    if (look == box.picture.button) return;
    box.picture.button = look;
    box.redraw = true;
}

// Surface coordinates do not grow with the buffer scale, so they are compared with the layout's
// rectangles as they are.
void pointerAt(WaylandBox& box, wl_fixed_t x, wl_fixed_t y) {
    box.pointerX = wl_fixed_to_int(x);
    box.pointerY = wl_fixed_to_int(y);
    showButton(box);
}

// The event brings a position of its own, so the look is right before any motion follows.
void enter(void* data, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    box.pointerIn = true;
    pointerAt(box, x, y);
}
// The last position stays behind, and pointerIn is what stops it from counting as over the button.
void leave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    box.pointerIn = false;
    showButton(box);
}
void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    pointerAt(*static_cast<WaylandBox*>(data), x, y);
}

// A click takes two events: the press arms the button, and the release dismisses the box only if
// it is armed and still under the pointer. Pressing on OK, sliding off and letting go just disarms
// it.
void button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t which, uint32_t state) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    if (which != BTN_LEFT) return;
    const MessageBoxLayout& layout = box.picture.layout;
    const bool overButton = box.pointerIn && rectContains(layout.button, box.pointerX, box.pointerY);
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        box.armed = overButton;
        // The compositor runs the move itself and wants the serial of the press that began it.
        if (box.pointerIn && rectContains(layout.title, box.pointerX, box.pointerY))
            xdg_toplevel_move(box.toplevel.get(), box.seat.get(), serial);
    } else {
        if (box.armed && overButton) box.done = true;
        box.armed = false;
    }
    // Comes after armed has changed, or the button would keep the look it had before the event.
    showButton(box);
}

// Scrolling does nothing here, but the listener entries must not be null.
void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void frame(void*, wl_pointer*) {}
void axisSource(void*, wl_pointer*, uint32_t) {}
void axisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void axisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener pointerListener = {enter, leave, motion, button, axis, frame, axisSource, axisStop,
                                             axisDiscrete, axisValue120};

// May come again when the layout changes. The old state and keymap go first, so a keymap that
// cannot be read or compiled leaves keys null, and dismisses falls back to key positions.
void keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    // A keymap of another format is not read: its file is only closed.
    const std::string text = readKeymapFile(fd, format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 ? size : 0);
    box.keys.reset();
    box.keymap.reset();
    if (text.empty() || !box.xkb) return;
    box.keymap.reset(xkb_keymap_new_from_buffer(box.xkb.get(), text.data(), text.size(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (box.keymap) box.keys.reset(xkb_state_new(box.keymap.get()));
}

// The array lists keys already held when the focus arrives. It is ignored, so a key held since
// before does not dismiss the box by that event.
void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

// Without a keymap the keys are taken by their place on a PC keyboard.
bool dismisses(const WaylandBox& box, uint32_t key) {
    if (!box.keys) return key == KEY_ENTER || key == KEY_KPENTER || key == KEY_SPACE || key == KEY_ESC;
    // The evdev code of Escape is 1, so xkb knows it as 9.
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(box.keys.get(), key + 8);  // xkb counts from 8
    return sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter || sym == XKB_KEY_space || sym == XKB_KEY_Escape;
}

// Releases are ignored: letting go of a key pressed in another window leaves the box open.
void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED && dismisses(box, key)) box.done = true;
}

// Keeps the xkb state in step with the compositor, so dismisses looks keys up in the current
// layout and level. The group goes in as the locked layout, the last argument.
void modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
               uint32_t group) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    if (box.keys) xkb_state_update_mask(box.keys.get(), depressed, latched, locked, 0, 0, group);
}

void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener keyboardListener = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};

// The event can be sent again when devices come or go; the null checks keep a second pointer or
// keyboard from being made.
void capabilities(void* data, wl_seat* seat, uint32_t abilities) {
    WaylandBox& box = *static_cast<WaylandBox*>(data);
    if ((abilities & WL_SEAT_CAPABILITY_POINTER) && !box.pointer) {
        box.pointer.reset(wl_seat_get_pointer(seat));
        wl_pointer_add_listener(box.pointer.get(), &pointerListener, &box);
    }
    if ((abilities & WL_SEAT_CAPABILITY_KEYBOARD) && !box.keyboard) {
        box.keyboard.reset(wl_seat_get_keyboard(seat));
        wl_keyboard_add_listener(box.keyboard.get(), &keyboardListener, &box);
    }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seatListener = {capabilities, seatName};

}  // namespace

// The context is made before the listener is set because keymap() compiles with it. Should it be
// null, the keys are still taken by position.
void listenToSeat(WaylandBox& box) {
    box.xkb.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    wl_seat_add_listener(box.seat.get(), &seatListener, &box);
}

}  // namespace platform::linux_layer
