// A private connection of a test program to a test's own session bus.
#pragma once

#include <dbus/dbus.h>

#include <string>

namespace testkit {

// Opens and registers the connection to the bus at `address`; null, with
// the reason in `why`, when the bus does not take it.
DBusConnection* openTestBus(const char* address, std::string& why);

}  // namespace testkit
