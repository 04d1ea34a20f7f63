// The Linux media controls' part that the message pump calls.
#pragma once

#include <string>

namespace platform {

// Handles every request waiting on the session bus and sends what is queued,
// without waiting; nothing when the media controls are not running.
void serveMediaControls();

// The bus connection's descriptor, for a wait to watch; -1 when the media
// controls are not running. Sends what is queued first, and sets `pending`
// when messages already read wait to be handled.
int mediaControlsWaitFd(bool* pending);

namespace linux_layer {

// The address of the running session bus: DBUS_SESSION_BUS_ADDRESS, else the
// per-user socket $XDG_RUNTIME_DIR/bus; empty when there is none.
std::string sessionBusAddress();

}  // namespace linux_layer

}  // namespace platform
