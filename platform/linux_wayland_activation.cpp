// The Wayland backend's Raise (ShowMode::Restored). No client can move
// itself in front of others; it asks the compositor through xdg_activation_v1
// with a token made for its own surface, carrying the serial of the user's
// last press on it where there was one. The compositor decides: it activates
// the window (showing it again where it was minimised), or marks it as asking
// for attention. Where the compositor offers no activation, a Raise does
// nothing.
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

void tokenDone(void* data, xdg_activation_token_v1* token, const char* name) {
    auto* window = static_cast<Window*>(data);
    const Connection& c = connection();
    xdg_activation_v1_activate(c.activation, name, window->surface);
    xdg_activation_token_v1_destroy(token);
    window->activationToken = nullptr;
    wl_display_flush(c.display);
}

const xdg_activation_token_v1_listener tokenListener{tokenDone};

}  // namespace

void askToActivate(Window& window) {
    const Connection& c = connection();
    if (!c.activation || window.activationToken) return;
    window.activationToken = xdg_activation_v1_get_activation_token(c.activation);
    xdg_activation_token_v1_add_listener(window.activationToken, &tokenListener, &window);
    if (c.seat && c.pressSerial) xdg_activation_token_v1_set_serial(window.activationToken, c.pressSerial, c.seat);
    xdg_activation_token_v1_set_surface(window.activationToken, window.surface);
    xdg_activation_token_v1_commit(window.activationToken);
    wl_display_flush(c.display);
}

void dropActivation(Window& window) {
    if (!window.activationToken) return;
    xdg_activation_token_v1_destroy(window.activationToken);
    window.activationToken = nullptr;
}

}  // namespace platform::wayland
