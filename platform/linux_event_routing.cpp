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

// Pumps between two looks at the compositing manager: about a third of a
// second at the player's 33 frames a second.
constexpr int32_t compositorWatchPumps = 10;

}  // namespace

namespace linux_layer {

void dispatch(PlatformWindow* window, const SDL_Event& event) {
    TranslatedMessage m;
    if (!translateEvent(event, &m, displayScale())) return;
    if (m.message == WM_LBUTTONDOWN) {
        // The window move anchors at the press, so a drag moves the window by
        // the whole distance the pointer travelled from there. The press's
        // own position counts, not the pointer's when the press is handled:
        // the pointer may have moved on meanwhile.
        int windowX = 0, windowY = 0;
        SDL_GetWindowPosition(window->sdl, &windowX, &windowY);
        window->pressKnown = true;
        window->pressX = windowX + event.button.x;
        window->pressY = windowY + event.button.y;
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
    // A compositing manager that started or stopped changes whether the
    // window can show per-pixel alpha: the window hears of it as a display
    // change, and is made anew on the other path. Asked every few pumps, as
    // asking costs a round trip to the server.
    if (++window->pumpsSinceWatch >= compositorWatchPumps) {
        window->pumpsSinceWatch = 0;
        if (linux_layer::compositorRunning() != window->compositor) {
            window->compositor = !window->compositor;
            if (window->proc) window->proc(handle, WM_DISPLAYCHANGE, 0, 0);
        }
    }
    // One look at the X connection, then the queue is emptied without
    // looking again (SDL_PollEvent would look once per event).
    SDL_PumpEvents();
    // Events of another existing window stay queued for it: they are taken
    // out and put back after. Events of a window destroyed meanwhile are
    // dropped; events of no window belong to this one.
    std::vector<SDL_Event> others;
    SDL_Event event;
    Uint32 own = SDL_GetWindowID(window->sdl);
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Uint32 id = eventWindowId(event);
        if (id == 0 || id == own) linux_layer::dispatch(window, event);
        else if (SDL_GetWindowFromID(id)) others.push_back(event);
    }
    for (SDL_Event& e : others) SDL_PushEvent(&e);
}

}  // namespace platform
