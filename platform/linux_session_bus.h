// The session bus as the Linux layer finds it, and SDL kept off it.
#pragma once

#include <string>

namespace platform::linux_layer {

// The address of the running session bus as the environment gave it when
// first asked: DBUS_SESSION_BUS_ADDRESS, else the per-user socket
// $XDG_RUNTIME_DIR/bus; empty when there is none.
const std::string& sessionBusAddress();

// Hides the session bus from SDL (and from everything else that reads the
// environment from now on); sessionBusAddress still gives it. Called before
// SDL's video starts.
void keepSdlOffTheSessionBus();

}  // namespace platform::linux_layer
