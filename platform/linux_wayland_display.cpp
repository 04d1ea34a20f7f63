// What the Wayland backend's display offers: opening it (the connection the
// backend's choice made, linux_wayland_connection.cpp), the screen's size in
// skin pixels, and per-pixel alpha, which every compositor shows (wl_shm's
// ARGB8888 is premultiplied).
#include <cstring>

#include "platform/linux_wayland_window.h"

namespace platform::wayland {

bool openDisplay(const char** problem) {
    Connection& c = connection();
    if (!c.tried) {
        const std::string& socket = linux_layer::displayChoice().compositor;
        if (socket.empty()) {
            c.tried = true;
            c.problem = "WAYLAND_DISPLAY is not set and XDG_RUNTIME_DIR holds no wayland-0";
        } else {
            connectTo(socket);
        }
    }
    if (!c.open && problem) *problem = c.problem.c_str();
    return c.open;
}

// The first output's size in skin pixels, at its own scale; the player
// centres its window by it, though the compositor places the window.
ScreenSize screenSize() {
    const Connection& c = connection();
    if (!c.open || c.outputs.empty()) return {0, 0};
    const Output& output = *c.outputs.front();
    const int32_t scale = output.scale > 0 ? output.scale : 1;
    return {output.width / scale, output.height / scale};
}

int32_t displayBits() { return connection().open ? 32 : 0; }

bool hasLayeredOperation(const char* name) {
    if (!name || !connection().open) return false;
    return std::strcmp(name, "UpdateLayeredWindow") == 0 || std::strcmp(name, "SetLayeredWindowAttributes") == 0;
}

}  // namespace platform::wayland
