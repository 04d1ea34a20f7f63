// The copy of the player already running in this session, found over the
// session bus: Raise is called on the name it took, on a connection of its
// own made for the call. The wait is bounded as a whole, the connection's
// handshake included, so a bus or a copy that does not answer costs at most
// RunningCopyWaitMilliseconds of the start.
#include <dbus/dbus.h>

#include <chrono>
#include <string>

#include "platform/linux_session_bus.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Queues Hello (which the bus wants first) and the Raise call on a
// connection whose handshake may not have begun; the call to follow, or null.
DBusPendingCall* askForRaise(DBusConnection* connection, const std::string& name) {
    DBusMessage* hello =
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    DBusMessage* raise =
        dbus_message_new_method_call(name.c_str(), "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2", "Raise");
    DBusPendingCall* pending = nullptr;
    if (hello && raise) {
        // A name nobody holds is answered with an error at once: the bus
        // starts no service for it.
        dbus_message_set_auto_start(raise, FALSE);
        if (!dbus_connection_send(connection, hello, nullptr) ||
            !dbus_connection_send_with_reply(connection, raise, &pending, DBUS_TIMEOUT_INFINITE))
            pending = nullptr;
    }
    if (hello) dbus_message_unref(hello);
    if (raise) dbus_message_unref(raise);
    return pending;
}

// Whether the copy answered Raise before `deadline`.
bool raisedBy(DBusConnection* connection, DBusPendingCall* pending, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    while (!dbus_pending_call_get_completed(pending)) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || !dbus_connection_get_is_connected(connection)) return false;
        // Waits for the socket at most what is left, then reads and writes
        // what it can; the answer completes the call as it is read.
        dbus_connection_read_write(connection, static_cast<int>(left));
        while (dbus_connection_dispatch(connection) == DBUS_DISPATCH_DATA_REMAINS) {
        }
    }
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    const bool raised = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    if (reply) dbus_message_unref(reply);
    return raised;
}

}  // namespace

bool raiseRunningCopy(const MediaIdentity& identity) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RunningCopyWaitMilliseconds);
    const std::string& address = linux_layer::sessionBusAddress();
    if (address.empty() || !identity.busName) return false;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (!connection) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    DBusPendingCall* pending = askForRaise(connection, std::string("org.mpris.MediaPlayer2.") + identity.busName);
    const bool raised = pending && raisedBy(connection, pending, deadline);
    if (pending) {
        dbus_pending_call_cancel(pending);
        dbus_pending_call_unref(pending);
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return raised;
}

}  // namespace platform
