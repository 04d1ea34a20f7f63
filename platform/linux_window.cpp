// Making, showing and destroying the window: a borderless SDL window, on the
// 32-bit visual when per-pixel alpha can be shown, with the program's icon
// and its title as the class name; and whether it can be seen. Positions and
// sizes come in skin pixels and are enlarged by the display scale.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

#include "platform/linux_display_driver.h"
#include "platform/linux_window.h"
#include "res/resources.h"

namespace platform {

namespace {

void setIcon(SDL_Window* sdl, int iconResource) {
    const PictureResource* first = nullptr;
    size_t count = findPictureResources(iconResource, &first);
    const PictureResource* largest = nullptr;
    for (size_t i = 0; i < count; i++)
        if (first[i].pixels && (!largest || first[i].width > largest->width)) largest = &first[i];
    if (!largest) return;
    if (SDL_Surface* surface = linux_layer::surfaceOfPicture(*largest)) {
        SDL_SetWindowIcon(sdl, surface);
        SDL_FreeSurface(surface);
    }
}

// Notes SDL's X connection and the X window, for presenting frames and
// pumping events.
void noteXWindow(PlatformWindow* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    window->sdlDisplay = info.info.x11.display;
    window->xid = info.info.x11.window;
}

// Names the window's class (WM_CLASS, instance and class) by its title, as
// desktops group and match windows by it; SDL would take the executable's name.
void setClassName(const PlatformWindow* window, const char* name) {
    if (!window->sdlDisplay) return;
    std::string instance = name, className = name;
    XClassHint hint;
    hint.res_name = instance.data();
    hint.res_class = className.data();
    XSetClassHint(window->sdlDisplay, window->xid, &hint);
}

// Asks the X server, on the layer's own connection, to tell when the window
// becomes wholly covered or seen again (SDL does not ask for it).
void watchVisibility(const PlatformWindow* window) {
    Display* own = linux_layer::ownDisplay();
    if (!own || !window->xid) return;
    XSelectInput(own, window->xid, VisibilityChangeMask);
    XFlush(own);
}

}  // namespace

namespace x11 {

using namespace linux_layer;

WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width,
                               int32_t height, WindowProc proc, void* context, int iconResource) {
    if (!videoReady() || width <= 0 || height <= 0) return nullptr;
    const bool compositor = compositorRunning();
    AlphaSupport alpha = probeAlphaSupport();
    char visual[32] = "";
    if (alpha.available) std::snprintf(visual, sizeof visual, "0x%lx", alpha.visual);
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual);
    const int32_t scale = displayScale();
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", left * scale, top * scale, width * scale,
                                       height * scale, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!sdl) return nullptr;
    auto* window = new PlatformWindow;
    window->sdl = sdl;
    window->proc = proc;
    window->context = context;
    window->argbVisual = alpha.available;
    window->compositor = compositor;
    noteXWindow(window);
    watchVisibility(window);
    setClassName(window, title ? title : "");
    setIcon(sdl, iconResource);
    return reinterpret_cast<WindowHandle>(window);
}

void* windowContext(WindowHandle handle) {
    PlatformWindow* window = windowOf(handle);
    return window ? window->context : nullptr;
}

void destroyWindow(WindowHandle handle) {
    PlatformWindow* window = windowOf(handle);
    if (!window) return;
    releasePresenter(window);
    SDL_DestroyWindow(window->sdl);
    delete window;
}

bool windowSeen(WindowHandle handle) {
    PlatformWindow* window = windowOf(handle);
    if (!window) return false;
    const Uint32 flags = SDL_GetWindowFlags(window->sdl);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) &&
           !window->obscured;
}

void showWindow(WindowHandle handle, ShowMode mode) {
    PlatformWindow* window = windowOf(handle);
    if (!window) return;
    if (mode == ShowMode::Minimized) {
        SDL_MinimizeWindow(window->sdl);
        return;
    }
    // SDL_RaiseWindow asks the window manager to activate the window
    // (_NET_ACTIVE_WINDOW), which also brings a minimised one back; the
    // restore covers managers that keep it iconic.
    if (mode == ShowMode::Restored) SDL_RestoreWindow(window->sdl);
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    applyShape(window);
}

}  // namespace x11

}  // namespace platform
