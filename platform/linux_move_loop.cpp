// The window move: after a press on the skin, the window follows the pointer
// until the left button is released.
#include <SDL.h>

#include <vector>

#include "platform/linux_display_driver.h"
#include "platform/linux_window.h"

namespace platform {

namespace linux_layer {

// Events for other purposes that arrive meanwhile are kept and queued again
// after the move.
void runMoveLoop(PlatformWindow* window) {
    int startX = 0, startY = 0;
    Uint32 buttons = SDL_GetGlobalMouseState(&startX, &startY);
    if (!(buttons & SDL_BUTTON_LMASK)) return;
    if (window->pressKnown) {
        startX = window->pressX;
        startY = window->pressY;
    }
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window->sdl, &windowX, &windowY);
    std::vector<SDL_Event> kept;
    auto follow = [&] {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        SDL_SetWindowPosition(window->sdl, windowX + x - startX, windowY + y - startY);
    };
    follow();
    for (;;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 50)) {
            // A release that produced no event (it happened elsewhere) still ends the move.
            if (!(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) break;
            continue;
        }
        if (event.type == SDL_MOUSEMOTION) {
            follow();
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            follow();
            break;
        } else if (event.type != SDL_MOUSEBUTTONDOWN) {
            kept.push_back(event);
        }
    }
    window->pressKnown = false;
    for (SDL_Event& event : kept) SDL_PushEvent(&event);
}

}  // namespace linux_layer

namespace x11 {

int32_t defaultWindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t) {
    PlatformWindow* window = linux_layer::windowOf(handle);
    if (window && message == WM_SYSCOMMAND && wParam == SC_DRAGMOVE) linux_layer::runMoveLoop(window);
    return 0;
}

}  // namespace x11

}  // namespace platform
