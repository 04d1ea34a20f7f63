// The Wayland keyboard: the compositor's keymap (linux_wayland_keymap.h reads
// it with its size checked) compiled by xkbcommon, whose state follows the
// modifiers; a press becomes a key event with its virtual-key code and
// Shift, as on X11. The compositor does not repeat keys: the seat's
// repeat_info says how, and the pump and the wait repeat the key held last.
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/linux_wayland_keymap.h"
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

// The key's event at the state's modifiers now; keys are evdev codes, 8
// below their XKB codes.
InputEvent keyEventOf(uint32_t key) {
    const Connection& c = connection();
    InputEvent event;
    event.kind = InputKind::KeyPressed;
    if (!c.keyState) return event;
    event.virtualKey = virtualKeyOfKeysym(xkb_state_key_get_one_sym(c.keyState, key + 8));
    event.shift = xkb_state_mod_name_is_active(c.keyState, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    return event;
}

void keymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Connection& c = connection();
    forgetKeyboard();
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    const std::string text = linux_layer::readKeymapFile(fd, size);
    if (text.empty()) return;
    if (!c.xkb) c.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (c.xkb)
        c.keymap = xkb_keymap_new_from_buffer(c.xkb, text.data(), text.size(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                              XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (c.keymap) c.keyState = xkb_state_new(c.keymap);
}

void enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}

void leave(void*, wl_keyboard*, uint32_t, wl_surface*) { connection().repeat.held = false; }

void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    Connection& c = connection();
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
        releaseRepeatKey(c.repeat, key);
        return;
    }
    const bool repeats = c.keymap && xkb_keymap_key_repeats(c.keymap, key + 8);
    pressRepeatKey(c.repeat, key, repeats, keyRepeatClock());
    queueEvent(c.window, keyEventOf(key));
}

void modifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
               uint32_t group) {
    Connection& c = connection();
    if (c.keyState) xkb_state_update_mask(c.keyState, depressed, latched, locked, 0, 0, group);
}

void repeatInfo(void*, wl_keyboard*, int32_t rate, int32_t delay) {
    setKeyRepeatInfo(connection().repeat, rate, delay);
}

const wl_keyboard_listener keyboardListener{keymap, enter, leave, key, modifiers, repeatInfo};

}  // namespace

void watchKeyboard(wl_keyboard* keyboard) { wl_keyboard_add_listener(keyboard, &keyboardListener, nullptr); }

void forgetKeyboard() {
    Connection& c = connection();
    if (c.keyState) xkb_state_unref(c.keyState);
    if (c.keymap) xkb_keymap_unref(c.keymap);
    c.keyState = nullptr;
    c.keymap = nullptr;
    c.repeat.held = false;
}

int64_t keyRepeatClock() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void serviceKeyRepeat() {
    Connection& c = connection();
    if (takeKeyRepeat(c.repeat, keyRepeatClock())) queueEvent(c.window, keyEventOf(c.repeat.key));
}

}  // namespace platform::wayland
