// The desktop's screen saver held off over the session bus, without waiting.
#pragma once

#include <dbus/dbus.h>

namespace platform::linux_layer {

// Whether the screen saver should be held off, and how far the bus is with
// it: the Inhibit call awaiting its cookie, the cookie of the hold granted.
struct ScreenSaverHold {
    bool wanted = false;
    DBusPendingCall* pending = nullptr;
    dbus_uint32_t cookie = 0;
    bool held = false;
    bool unoffered = false;  // the desktop refused, or has no screen saver on the bus
};

// Brings the bus in line with `wanted`: asks for the hold (Inhibit, for
// `application`) or lets it go (UnInhibit), and takes the answer when it has
// come. Never waits.
void followScreenSaverHold(DBusConnection* connection, ScreenSaverHold& hold, const char* application);

// Forgets the calls and the hold, keeping `wanted`, before the connection
// closes: the desktop lets go of a closed connection's holds itself.
void dropScreenSaverHold(ScreenSaverHold& hold);

}  // namespace platform::linux_layer
