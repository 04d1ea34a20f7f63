// The Wayland backend's screen saver and message boxes. The screen saver is
// held off while the window exists by an idle inhibitor on its surface
// (zwp_idle_inhibit_manager_v1) where the compositor offers one, else over
// the session bus (org.freedesktop.ScreenSaver, as on X11). Message boxes
// are the layer's own (linux_wayland_message_box.cpp), on a connection of
// their own; where none can be shown the text goes to standard error.
#include <cstdio>

#include "platform/linux_media_controls.h"
#include "platform/linux_wayland_message_box.h"
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

void applyIdleInhibit(Window& window) {
    const Connection& c = connection();
    const bool inhibit = c.screenSaverHeld && c.idleInhibit;
    if (inhibit && !window.inhibitor) {
        window.inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(c.idleInhibit, window.surface);
    } else if (!inhibit && window.inhibitor) {
        zwp_idle_inhibitor_v1_destroy(window.inhibitor);
        window.inhibitor = nullptr;
    }
}

void setScreenSaverEnabled(bool enabled) {
    Connection& c = connection();
    if (!c.open) return;
    c.screenSaverHeld = !enabled;
    if (c.idleInhibit) {
        if (c.window) applyIdleInhibit(*c.window);
        wl_display_flush(c.display);
    } else {
        linux_layer::holdScreenSaverOnBus(!enabled);
    }
}

void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    if (!linux_layer::showWaylandMessageBox(text, caption, kind))
        std::fprintf(stderr, "%s: %s\n", caption, text);  // none shown: say it on the console
}

}  // namespace platform::wayland
