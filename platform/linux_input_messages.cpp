/*
 * Turns the backends' neutral input events into window messages, and XKB key symbols into
 * virtual-key codes. The two functions don't call each other: messageOf expects a key's code
 * already translated in event.virtualKey. Neither keeps state between calls, and an event that
 * makes no message leaves `out` as it was.
 */
#include "platform/linux_input_messages.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/display_scale.h"

namespace platform {

namespace {

// Pointer positions outside the int16 range (a drag far off the window) are
// clamped so that they keep their sign when unpacked.
int16_t clampCoordinate(int32_t v) {
    // A bare cast would wrap: 40000 would become -25536, a point on the other side. Here it
    // becomes 32767.
    if (v < INT16_MIN) return INT16_MIN;
    if (v > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(v);
}

constexpr uintptr_t MK_RBUTTON = 0x0002;

struct NamedKeysym {
    uint32_t keysym;
    uintptr_t virtualKey;
};

// The keypad arrows give the same codes as the cursor keys.
constexpr NamedKeysym namedKeysyms[] = {
    {XKB_KEY_BackSpace, 0x08}, {XKB_KEY_Tab, 0x09},         {XKB_KEY_Return, 0x0D},  {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_space, VK_SPACE}, {XKB_KEY_Left, VK_LEFT},     {XKB_KEY_Up, VK_UP},     {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_Down, VK_DOWN},   {XKB_KEY_Delete, 0x2E},      {XKB_KEY_KP_Left, VK_LEFT}, {XKB_KEY_KP_Up, VK_UP},
    {XKB_KEY_KP_Right, VK_RIGHT}, {XKB_KEY_KP_Down, VK_DOWN},
};

}  // namespace

uintptr_t virtualKeyOfKeysym(uint32_t keysym) {
    // The letters' symbols are consecutive, so XKB_KEY_c is 2 past XKB_KEY_a and gives 'C'.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return 'A' + (keysym - XKB_KEY_a);
    // Capitals and digits have symbols equal to their character codes and pass through unchanged.
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return keysym;
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return keysym;
    for (const NamedKeysym& k : namedKeysyms)
        if (k.keysym == keysym) return k.virtualKey;
    return 0;
}

bool messageOf(const InputEvent& event, TranslatedMessage* out, int32_t scale) {
    // Scaling comes before clamping: at scale 2, x = 50000 becomes 25000 and fits, while clamping
    // first would give 16383. Kinds without a position ignore `at`.
    const intptr_t at = makePointParam(clampCoordinate(toSkinPixels(event.x, scale)),
                                       clampCoordinate(toSkinPixels(event.y, scale)));
    switch (event.kind) {
    case InputKind::Activated: *out = {WM_ACTIVATE, 1, 0}; return true;
    case InputKind::Deactivated: *out = {WM_ACTIVATE, 0, 0}; return true;
    case InputKind::Exposed: *out = {WM_PAINT, 0, 0}; return true;
    case InputKind::CloseRequested: *out = {WM_CLOSE, 0, 0}; return true;
    case InputKind::DisplayChanged: *out = {WM_DISPLAYCHANGE, 0, 0}; return true;
    case InputKind::PointerMoved: *out = {WM_MOUSEMOVE, event.leftHeld ? MK_LBUTTON : 0, at}; return true;
    case InputKind::ButtonPressed:
    case InputKind::ButtonReleased: {
        const bool down = event.kind == InputKind::ButtonPressed;
        // Each press is a press of its own: no double-click messages.
        if (event.button == PointerButton::Left) {
            *out = {down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, at};
            return true;
        }
        // A right release fails this test and makes no message, like either event of another
        // button.
        if (event.button == PointerButton::Right && down) {
            *out = {WM_RBUTTONDOWN, MK_RBUTTON, at};
            return true;
        }
        return false;
    }
    // A key without a code still makes a message, with wParam 0.
    case InputKind::KeyPressed: *out = {WM_KEYDOWN, event.virtualKey, event.shift ? KeyShift : 0}; return true;
    }
    return false;
}

}  // namespace platform
