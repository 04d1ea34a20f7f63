// The window messages both Linux display backends make of their input: each
// backend says what happened as a neutral InputEvent (from an SDL event on
// X11, from a Wayland listener), and this one place turns it into the
// message, codes and parameter packing as in platform.h.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

struct TranslatedMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

enum class InputKind {
    Activated,
    Deactivated,
    Exposed,
    CloseRequested,
    DisplayChanged,
    PointerMoved,
    ButtonPressed,
    ButtonReleased,
    KeyPressed,
};

enum class PointerButton { Left, Right, Other };

struct InputEvent {
    InputKind kind = InputKind::Exposed;
    int32_t x = 0;  // pointer events: the position in window pixels
    int32_t y = 0;
    PointerButton button = PointerButton::Other;  // pressed or released
    bool leftHeld = false;                         // PointerMoved: the left button is down
    uintptr_t virtualKey = 0;                      // KeyPressed; 0 for a key without a code
    bool shift = false;                            // KeyPressed: a Shift key is down
};

// Fills `out` and returns true when the event becomes a window message. On a
// window enlarged `scale` times, pointer positions are divided back into skin
// pixels (rounding towards minus infinity) and clamped to 16 bits.
bool messageOf(const InputEvent& event, TranslatedMessage* out, int32_t scale = 1);

// The virtual-key code of an XKB key symbol (the Wayland keyboard's, and
// X11's): letters and digits as their upper-case characters, a few named
// keys, 0 for the rest.
uintptr_t virtualKeyOfKeysym(uint32_t keysym);

}  // namespace platform
