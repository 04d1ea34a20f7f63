/*
 * An SDL event passes through two steps: inputEventOf copies the fields that matter into a neutral
 * InputEvent, and messageOf turns that into the window message, applying the scale. Either step
 * can refuse an event, and the second does not run when the first has refused. No state is kept
 * between events.
 */
#include "platform/linux_sdl_messages.h"

namespace platform {

namespace {

struct NamedKey {
    SDL_Keycode key;
    uintptr_t virtualKey;
};

// Searched after the letter and digit ranges; a key absent here, such as F5, still makes a key
// press, with code 0.
constexpr NamedKey namedKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},   {SDLK_RETURN, 0x0D}, {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE}, {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},   {SDLK_DELETE, 0x2E},
};

// Middle and extra buttons become Other rather than being refused here, so messageOf decides what
// becomes of them.
PointerButton buttonOf(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return PointerButton::Left;
    if (button == SDL_BUTTON_RIGHT) return PointerButton::Right;
    return PointerButton::Other;
}

// The neutral event of an SDL event; false for events that make no message.
bool inputEventOf(const SDL_Event& event, InputEvent* out) {
    // Filled locally and copied out only at the end, so an ignored event leaves `*out` untouched.
    InputEvent e;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: e.kind = InputKind::Activated; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: e.kind = InputKind::Deactivated; break;
        case SDL_WINDOWEVENT_EXPOSED: e.kind = InputKind::Exposed; break;
        case SDL_WINDOWEVENT_CLOSE: e.kind = InputKind::CloseRequested; break;
        default: return false;
        }
        break;
    case SDL_QUIT: e.kind = InputKind::CloseRequested; break;
    case SDL_DISPLAYEVENT: e.kind = InputKind::DisplayChanged; break;
    case SDL_MOUSEMOTION:
        e.kind = InputKind::PointerMoved;
        e.x = event.motion.x;
        e.y = event.motion.y;
        // The state is a mask of all held buttons, so a move with only the right one down leaves
        // this false.
        e.leftHeld = (event.motion.state & SDL_BUTTON_LMASK) != 0;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonPressed : InputKind::ButtonReleased;
        e.x = event.button.x;
        e.y = event.button.y;
        e.button = buttonOf(event.button.button);
        break;
    case SDL_KEYDOWN:
        e.kind = InputKind::KeyPressed;
        e.virtualKey = virtualKeyOf(event.key.keysym.sym);
        e.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        break;
    default: return false;
    }
    *out = e;
    return true;
}

}  // namespace

uintptr_t virtualKeyOf(SDL_Keycode key) {
    // SDL's letter keycodes are the lower-case ASCII codes: SDLK_q is 16 past SDLK_a, giving 'A' +
    // 16 = 'Q'.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uintptr_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uintptr_t>(key);
    for (const NamedKey& k : namedKeys)
        if (k.key == key) return k.virtualKey;
    return 0;
}

bool translateEvent(const SDL_Event& event, TranslatedMessage* out, int32_t scale) {
    InputEvent e;
    return inputEventOf(event, &e) && messageOf(e, out, scale);
}

}  // namespace platform
