/*
 * Opens a libdbus connection of the caller's own and registers it; on failure the half-made
 * connection is closed before it is unreferenced, as libdbus demands of private connections.
 */
#include "testkit/linux_test_bus.h"

namespace testkit {

DBusConnection* openTestBus(const char* address, std::string& why) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address, &error);
    if (bus && dbus_bus_register(bus, &error)) return bus;
    why = error.message ? error.message : "no bus at that address";
    dbus_error_free(&error);
    if (bus) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }
    return nullptr;
}

}  // namespace testkit
