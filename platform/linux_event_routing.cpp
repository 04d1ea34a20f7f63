// Event routing: SDL events of the window become window messages delivered to
// its procedure; events of other windows wait in the queue for them.
#include <SDL.h>

#include <vector>

#include "platform/linux_window.h"
#include "platform/sdl_messages.h"

namespace platform {

namespace {

// The window an event is addressed to; 0 for events of no window.
Uint32 eventWindowId(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_KEYDOWN: return event.key.windowID;
    default: return 0;
    }
}

}  // namespace

namespace linux_layer {

void dispatch(PlatformWindow* window, const SDL_Event& event) {
    TranslatedMessage m;
    if (!translateEvent(event, &m)) return;
    if (m.message == WM_LBUTTONDOWN) {
        // The window move anchors at the press, so a drag moves the window by
        // the whole distance the pointer travelled from there.
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        window->pressKnown = true;
        window->pressX = x;
        window->pressY = y;
    }
    if (window->proc) window->proc(reinterpret_cast<WindowHandle>(window), m.message, m.wParam, m.lParam);
}

}  // namespace linux_layer

int32_t sendMessage(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (!window || !window->proc) return 0;
    return window->proc(handle, message, wParam, lParam);
}

void pumpMessages(WindowHandle handle) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (!window) return;
    SDL_PumpEvents();
    // Events of another existing window stay queued for it: they are taken
    // out and put back after. Events of a window destroyed meanwhile are
    // dropped; events of no window belong to this one.
    std::vector<SDL_Event> others;
    SDL_Event event;
    Uint32 own = SDL_GetWindowID(window->sdl);
    while (SDL_PollEvent(&event)) {
        Uint32 id = eventWindowId(event);
        if (id == 0 || id == own) linux_layer::dispatch(window, event);
        else if (SDL_GetWindowFromID(id)) others.push_back(event);
    }
    for (SDL_Event& e : others) SDL_PushEvent(&e);
}

}  // namespace platform
