#include "platform/linux_sdl_messages.h"

#include "platform/display_scale.h"

namespace platform {

namespace {

// Pointer positions outside the int16 range (a drag far off the window) are
// clamped so that they keep their sign when unpacked.
int16_t clampCoordinate(int32_t v) {
    if (v < INT16_MIN) return INT16_MIN;
    if (v > INT16_MAX) return INT16_MAX;
    return static_cast<int16_t>(v);
}

struct NamedKey {
    SDL_Keycode key;
    uintptr_t virtualKey;
};

constexpr NamedKey namedKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},   {SDLK_RETURN, 0x0D}, {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE}, {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},   {SDLK_DELETE, 0x2E},
};

constexpr uintptr_t MK_RBUTTON = 0x0002;

}  // namespace

uintptr_t virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uintptr_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uintptr_t>(key);
    for (const NamedKey& k : namedKeys)
        if (k.key == key) return k.virtualKey;
    return 0;
}

bool translateEvent(const SDL_Event& event, TranslatedMessage* out, int32_t scale) {
    auto pointParam = [scale](int32_t x, int32_t y) {
        return makePointParam(clampCoordinate(toSkinPixels(x, scale)), clampCoordinate(toSkinPixels(y, scale)));
    };
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: *out = {WM_ACTIVATE, 1, 0}; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: *out = {WM_ACTIVATE, 0, 0}; return true;
        case SDL_WINDOWEVENT_EXPOSED: *out = {WM_PAINT, 0, 0}; return true;
        case SDL_WINDOWEVENT_CLOSE: *out = {WM_CLOSE, 0, 0}; return true;
        default: return false;
        }
    case SDL_QUIT:
        *out = {WM_CLOSE, 0, 0};
        return true;
    case SDL_DISPLAYEVENT:
        *out = {WM_DISPLAYCHANGE, 0, 0};
        return true;
    case SDL_MOUSEMOTION:
        *out = {WM_MOUSEMOVE, (event.motion.state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0,
                pointParam(event.motion.x, event.motion.y)};
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        intptr_t at = pointParam(event.button.x, event.button.y);
        // Each press is a press of its own: clicks counts are not turned into
        // double-click messages.
        if (event.button.button == SDL_BUTTON_LEFT) {
            *out = {down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, at};
            return true;
        }
        if (event.button.button == SDL_BUTTON_RIGHT && down) {
            *out = {WM_RBUTTONDOWN, MK_RBUTTON, at};
            return true;
        }
        return false;
    }
    case SDL_KEYDOWN:
        *out = {WM_KEYDOWN, virtualKeyOf(event.key.keysym.sym), (event.key.keysym.mod & KMOD_SHIFT) ? KeyShift : 0};
        return true;
    default:
        return false;
    }
}

}  // namespace platform
