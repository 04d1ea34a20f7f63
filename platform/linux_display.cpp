// Starting SDL's video and what the display offers: its size, colour depth and
// whether per-pixel alpha can be shown (probed through Xlib).
#include <SDL.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

#include "platform/linux_window.h"

namespace platform {

namespace linux_layer {

bool videoReady() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SDL would otherwise turn the screen saver off for as long as video runs;
    // the window switches it itself while it exists.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Interrupt and terminate signals end the process as usual.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

AlphaSupport probeAlphaSupport() {
    AlphaSupport support;
    if (!videoReady() || !onX11()) return support;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return support;
    int screen = DefaultScreen(display);
    char selection[32];
    std::snprintf(selection, sizeof selection, "_NET_WM_CM_S%d", screen);
    bool compositor = XGetSelectionOwner(display, XInternAtom(display, selection, False)) != None;
    XVisualInfo info;
    if (compositor && XMatchVisualInfo(display, screen, 32, TrueColor, &info)) {
        support.available = true;
        support.visual = info.visualid;
    }
    XCloseDisplay(display);
    return support;
}

}  // namespace linux_layer

using namespace linux_layer;

ScreenSize screenSize() {
    SDL_DisplayMode mode;
    if (!videoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {0, 0};
    return {mode.w, mode.h};
}

int32_t displayBits() {
    if (probeAlphaSupport().available) return 32;
    SDL_DisplayMode mode;
    if (!videoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
}

uint32_t systemVersion() { return 0x0106; }

bool hasLayeredOperation(const char* name) {
    if (!name) return false;
    if (std::strcmp(name, "UpdateLayeredWindow") != 0 &&
        std::strcmp(name, "SetLayeredWindowAttributes") != 0)
        return false;
    return probeAlphaSupport().available;
}

}  // namespace platform
