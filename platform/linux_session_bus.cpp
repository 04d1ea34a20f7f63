// The session bus's address, read once, and SDL kept off the bus.
//
// SDL 2.26 talks to the session bus through libdbus's blocking calls: its
// input-method support connects when video starts, and SDL_DisableScreenSaver
// and SDL_EnableScreenSaver ask the desktop's screen saver to hold off and
// let go. A bus that takes the connection but does not answer holds each of
// them up, the authentication without any limit, each call after it for 25 s:
// the window would not come, and a quit would hang. SDL has no hint to leave
// the bus alone, so it is shown an address that fails at once ("disabled:").
// With no bus at all, the same address also keeps libdbus from starting a
// bus of its own through dbus-launch, a process that would outlive the
// player. SDL still holds off the X server's own screen saver
// (MIT-SCREEN-SAVER); the player's own connection, which never waits, reaches
// the bus at the address read before it was hidden, for the media controls
// and the desktop's screen saver (linux_screen_saver_hold.cpp).
#include "platform/linux_session_bus.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>

namespace platform::linux_layer {

namespace {

std::string readSessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat st {};
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
    char* path = dbus_address_escape_value(socket.c_str());
    if (!path) return {};
    std::string result = std::string("unix:path=") + path;
    dbus_free(path);
    return result;
}

}  // namespace

const std::string& sessionBusAddress() {
    // The process's session does not change: the first answer holds, also
    // after keepSdlOffTheSessionBus has changed the environment.
    static const std::string address = readSessionBusAddress();
    return address;
}

void keepSdlOffTheSessionBus() {
    sessionBusAddress();
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace platform::linux_layer
