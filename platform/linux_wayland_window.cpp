// The Wayland backend's window: an xdg_toplevel on a wl_surface, asked to
// go without the compositor's decorations where xdg-decoration is offered,
// its size fixed (min = max) so tiling compositors float it. The activated
// state of each configure becomes WM_ACTIVATE, the toplevel's close
// WM_CLOSE. Whether it can be seen: while the last commit's frame callback
// does not come, it cannot; with none asked for, nothing is overdue (the
// present asks for one every few frame pauses while no frame goes out).
#include <algorithm>

#include "platform/frame_pause.h"
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

// A frame callback that has not come after this long says the window is
// not seen (hidden, minimised, or wholly covered, as the compositor judges).
constexpr uint32_t unseenAfterMilliseconds = 4 * framePauseMilliseconds;

void xdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Window*>(data)->configured = true;
}

const xdg_surface_listener xdgSurfaceListener{xdgSurfaceConfigure};

void toplevelConfigure(void* data, xdg_toplevel*, int32_t, int32_t, wl_array* states) {
    auto* window = static_cast<Window*>(data);
    bool activated = false;
    for (const uint32_t* state = static_cast<const uint32_t*>(states->data);
         reinterpret_cast<const char*>(state) < static_cast<const char*>(states->data) + states->size; state++)
        if (*state == XDG_TOPLEVEL_STATE_ACTIVATED) activated = true;
    if (activated == window->activated) return;
    window->activated = activated;
    InputEvent event;
    event.kind = activated ? InputKind::Activated : InputKind::Deactivated;
    queueEvent(window, event);
}

void toplevelClose(void* data, xdg_toplevel*) {
    InputEvent event;
    event.kind = InputKind::CloseRequested;
    queueEvent(static_cast<Window*>(data), event);
}

const xdg_toplevel_listener toplevelListener{toplevelConfigure, toplevelClose, nullptr, nullptr};

}  // namespace

void queueEvent(Window* window, const InputEvent& event) {
    if (window) window->events.push_back(event);
}

WindowHandle createPopupWindow(const char* title, int32_t, int32_t, int32_t width, int32_t height, WindowProc proc,
                               void* context, int) {
    Connection& c = connection();
    if (!c.open || width <= 0 || height <= 0) return nullptr;
    auto* window = new Window;
    window->proc = proc;
    window->context = context;
    window->width = width;
    window->height = height;
    window->surface = wl_compositor_create_surface(c.compositor);
    watchSurfaceOutputs(*window);
    window->xdgSurface = xdg_wm_base_get_xdg_surface(c.wmBase, window->surface);
    xdg_surface_add_listener(window->xdgSurface, &xdgSurfaceListener, window);
    window->toplevel = xdg_surface_get_toplevel(window->xdgSurface);
    xdg_toplevel_add_listener(window->toplevel, &toplevelListener, window);
    xdg_toplevel_set_title(window->toplevel, title ? title : "");
    // Desktops match and group windows by it, as by the X11 class.
    xdg_toplevel_set_app_id(window->toplevel, title ? title : "");
    if (c.decorations) {
        window->decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(c.decorations, window->toplevel);
        zxdg_toplevel_decoration_v1_set_mode(window->decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    }
    if (c.viewporter && c.fractionalScales) {
        window->viewport = wp_viewporter_get_viewport(c.viewporter, window->surface);
        window->fractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(c.fractionalScales,
                                                                                      window->surface);
        watchFractionalScale(*window);
    }
    c.window = window;
    updateWindowScale(*window);
    applyIdleInhibit(*window);
    return reinterpret_cast<WindowHandle>(window);
}

void* windowContext(WindowHandle handle) {
    const Window* window = windowOf(handle);
    return window ? window->context : nullptr;
}

void destroyWindow(WindowHandle handle) {
    Window* window = windowOf(handle);
    if (!window) return;
    Connection& c = connection();
    if (window->frameCallback) wl_callback_destroy(window->frameCallback);
    if (window->inhibitor) zwp_idle_inhibitor_v1_destroy(window->inhibitor);
    dropActivation(*window);
    if (window->fractionalScale) wp_fractional_scale_v1_destroy(window->fractionalScale);
    if (window->viewport) wp_viewport_destroy(window->viewport);
    if (window->decoration) zxdg_toplevel_decoration_v1_destroy(window->decoration);
    xdg_toplevel_destroy(window->toplevel);
    xdg_surface_destroy(window->xdgSurface);
    wl_surface_destroy(window->surface);
    for (ShmBuffer& buffer : window->buffers) freeShmBuffer(buffer);
    if (c.window == window) {
        c.window = nullptr;
        c.pointerInside = false;
    }
    wl_display_flush(c.display);
    delete window;
}

void showWindow(WindowHandle handle, ShowMode mode) {
    Window* window = windowOf(handle);
    if (!window) return;
    if (mode == ShowMode::Minimized) {
        // Where the compositor ignores it, nothing else changes.
        xdg_toplevel_set_minimized(window->toplevel);
    } else if (!window->shown) {
        // The first commit, without a buffer, asks for the first configure,
        // which the compositor sends before it answers the round trip: the
        // frame that follows the show then goes out at once, not a frame
        // pause later.
        window->shown = true;
        wl_surface_commit(window->surface);
        roundtripWithin(connection().display, answerMilliseconds);
    } else if (mode == ShowMode::Restored) {
        askToActivate(*window);
    }
    wl_display_flush(connection().display);
}

bool windowSeen(WindowHandle handle) {
    const Window* window = windowOf(handle);
    if (!window || !window->shown) return false;
    return !window->frameCallback || tickCount() - window->callbackSince <= unseenAfterMilliseconds;
}

}  // namespace platform::wayland
