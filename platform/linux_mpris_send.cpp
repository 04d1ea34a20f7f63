// The media controls' way out: answers and signals onto the bus, requests to
// the player.
#include "platform/linux_mpris_bus.h"

namespace platform::linux_layer {

// What a bus that does not read may hold of the player's messages: beyond
// it, announcements and answers are dropped rather than kept without end.
constexpr long MaxQueuedBytes = 256 * 1024;

void sendOnBus(MediaBus& bus, DBusMessage* message) {
    if (!message) return;
    bus.sent++;
    if (bus.connection && dbus_connection_get_outgoing_size(bus.connection) < MaxQueuedBytes)
        dbus_connection_send(bus.connection, message, nullptr);
    dbus_message_unref(message);
}

void replyError(MediaBus& bus, DBusMessage* call, const char* name, const char* text) {
    sendOnBus(bus, dbus_message_new_error(call, name, text));
}

void requestOfPlayer(const MediaBus& bus, MediaRequest request, double value) {
    if (bus.handler) bus.handler(request, value);
}

}  // namespace platform::linux_layer
