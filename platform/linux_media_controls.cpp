// The media controls on Linux: the MPRIS 2 interfaces (org.mpris.MediaPlayer2
// and org.mpris.MediaPlayer2.Player) on the session bus, over libdbus.
//
// Only an existing bus is used: the address comes from
// DBUS_SESSION_BUS_ADDRESS or the per-user socket $XDG_RUNTIME_DIR/bus, never
// from libdbus's autolaunch, which would start a bus of its own. The
// connection is private and does not end the process when the bus goes away;
// every failure leaves the player without media controls and says nothing.
//
// Nothing here waits for the bus: a bus that is slow, or takes the
// connection and never answers, holds up neither the frames nor a quit. The
// handshake, the greeting and the name's request go out as the connection
// can take them (linux_bus_name.cpp), and the media controls are there once
// the bus has answered.
//
// Requests arriving on the bus are handed to the player's handler from inside
// pumpMessages (serveMediaControls), which reads and writes without waiting.
// While the window cannot be seen, the frame loop's wait watches the
// connection too (mediaControlsWaitFd), so a request wakes it.
#include "platform/linux_media_controls.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <string>

#include "platform/linux_mpris_bus.h"
#include "platform/linux_session_bus.h"
#include "platform/platform.h"

namespace {

using platform::linux_layer::MediaBus;

// The process's one session bus connection for the media controls, served
// inside the pump.
MediaBus bus;

DBusHandlerResult onMessage(DBusConnection*, DBusMessage* message, void* context) {
    return platform::linux_layer::onMediaMessage(*static_cast<MediaBus*>(context), message);
}

void closeConnection() {
    if (!bus.connection) return;
    platform::linux_layer::dropBusName(bus.name);
    platform::linux_layer::dropScreenSaverHold(bus.screenSaver);
    dbus_connection_close(bus.connection);
    dbus_connection_unref(bus.connection);
    bus.connection = nullptr;
}

}  // namespace

namespace platform {

bool startMediaControls(const MediaIdentity& identity, MediaRequestHandler handler, MediaPositionSource position) {
    if (bus.connection || !identity.busName) return false;
    const std::string& address = linux_layer::sessionBusAddress();
    if (address.empty()) return false;

    DBusError error;
    dbus_error_init(&error);
    // Connects only: the handshake goes on in serveMediaControls.
    bus.connection = dbus_connection_open_private(address.c_str(), &error);
    if (!bus.connection) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus.connection, FALSE);
    // A second player running at the same time takes a name of its own, as
    // the interface asks of players that run more than once.
    const std::string name = std::string("org.mpris.MediaPlayer2.") + identity.busName;
    const std::string instance = name + ".instance" + std::to_string(getpid());
    const DBusObjectPathVTable table = {nullptr, onMessage, nullptr, nullptr, nullptr, nullptr};
    if (!linux_layer::askForBusName(bus.connection, name, instance, bus.name) ||
        !dbus_connection_register_object_path(bus.connection, linux_layer::MprisObjectPath, &table, &bus)) {
        closeConnection();
        return false;
    }
    bus.handler = handler;
    bus.position = position;
    bus.identity = identity.identity ? identity.identity : "";
    bus.desktopEntry = identity.desktopEntry ? identity.desktopEntry : "";
    bus.state = linux_layer::PublishedMedia{};
    linux_layer::followScreenSaverHold(bus.connection, bus.screenSaver, bus.identity.c_str());
    dbus_connection_read_write(bus.connection, 0);
    return true;
}

void publishMediaStatus(const MediaStatus& status) { linux_layer::publishOnBus(bus, status); }

void stopMediaControls() {
    closeConnection();
    bus.handler = nullptr;
    bus.position = nullptr;
}

void serveMediaControls() {
    if (!bus.connection) return;
    // Neither call waits: what can be read now is read, what can be written
    // now is written, and every complete message is handled.
    dbus_connection_read_write(bus.connection, 0);
    while (dbus_connection_dispatch(bus.connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    // A bus that gave neither name, or went away before answering, leaves
    // the player without media controls.
    if (linux_layer::followBusName(bus.connection, bus.name) == linux_layer::BusNameState::Refused) {
        stopMediaControls();
        return;
    }
    linux_layer::followScreenSaverHold(bus.connection, bus.screenSaver, bus.identity.c_str());
    dbus_connection_read_write(bus.connection, 0);
    if (!dbus_connection_get_is_connected(bus.connection)) stopMediaControls();
}

int mediaControlsWaitFd(bool* pending, bool* writing) {
    if (!bus.connection) return -1;
    dbus_connection_read_write(bus.connection, 0);
    if (dbus_connection_get_dispatch_status(bus.connection) == DBUS_DISPATCH_DATA_REMAINS) *pending = true;
    // What the socket could not take yet wakes the wait once it can. Before
    // the handshake is done nothing can be sent, whatever the socket says.
    *writing = dbus_connection_get_is_authenticated(bus.connection) &&
               dbus_connection_has_messages_to_send(bus.connection);
    int fd = -1;
    return dbus_connection_get_unix_fd(bus.connection, &fd) ? fd : -1;
}

namespace linux_layer {

void holdScreenSaverOnBus(bool hold) {
    bus.screenSaver.wanted = hold;
    if (!bus.connection) return;
    followScreenSaverHold(bus.connection, bus.screenSaver, bus.identity.c_str());
    dbus_connection_read_write(bus.connection, 0);
}

}  // namespace linux_layer

}  // namespace platform
