// A well-known name asked of the session bus without waiting for its answer.
#pragma once

#include <dbus/dbus.h>

#include <string>

namespace platform::linux_layer {

enum class BusNameState { Asked, Owned, Refused };

// The asking for a name: the call whose answer is awaited, and the name to
// ask for next should the bus have given the first to another.
struct BusNameRequest {
    DBusPendingCall* pending = nullptr;
    std::string fallback;
    BusNameState state = BusNameState::Refused;
};

// Greets the bus and asks for `name`, then for `fallback` when `name` is
// taken, on a connection whose handshake may not have begun: the messages
// wait in the connection's queue, and followBusName takes the answers as
// they come. False when the messages cannot even be made.
bool askForBusName(DBusConnection* connection, const std::string& name, const std::string& fallback,
                   BusNameRequest& request);

// Takes the bus's answer to what was asked, if it has come, and asks for the
// fallback when the first name was taken. Never waits.
BusNameState followBusName(DBusConnection* connection, BusNameRequest& request);

// Forgets what was asked, before the connection is closed.
void dropBusName(BusNameRequest& request);

}  // namespace platform::linux_layer
