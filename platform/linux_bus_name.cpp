// A name asked of the bus with calls whose answers are taken later: the
// greeting (Hello, which the bus wants first) and RequestName go into the
// connection's queue, so the caller's thread never waits on a bus that is
// slow or does not answer at all. The answer is awaited without a time limit:
// a bus that answers late still gets the player's name.
#include "platform/linux_bus_name.h"

namespace platform::linux_layer {

namespace {

DBusMessage* busCall(const char* member) {
    return dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, member);
}

// Sends RequestName for `name`; the call to follow, or null when it could
// not be sent. A name taken is refused, not queued for.
DBusPendingCall* requestName(DBusConnection* connection, const std::string& name) {
    DBusMessage* call = busCall("RequestName");
    if (!call) return nullptr;
    const char* text = name.c_str();
    const dbus_uint32_t flags = DBUS_NAME_FLAG_DO_NOT_QUEUE;
    DBusPendingCall* pending = nullptr;
    if (!dbus_message_append_args(call, DBUS_TYPE_STRING, &text, DBUS_TYPE_UINT32, &flags, DBUS_TYPE_INVALID) ||
        !dbus_connection_send_with_reply(connection, call, &pending, DBUS_TIMEOUT_INFINITE))
        pending = nullptr;
    dbus_message_unref(call);
    return pending;
}

// Whether the answer to RequestName made the caller the name's owner.
bool madeOwner(DBusMessage* reply) {
    dbus_uint32_t answer = 0;
    return reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
           dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &answer, DBUS_TYPE_INVALID) &&
           answer == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
}

}  // namespace

bool askForBusName(DBusConnection* connection, const std::string& name, const std::string& fallback,
                   BusNameRequest& request) {
    DBusMessage* hello = busCall("Hello");
    if (!hello) return false;
    const bool greeted = dbus_connection_send(connection, hello, nullptr);
    dbus_message_unref(hello);
    request.pending = greeted ? requestName(connection, name) : nullptr;
    request.fallback = fallback;
    request.state = request.pending ? BusNameState::Asked : BusNameState::Refused;
    return request.pending != nullptr;
}

BusNameState followBusName(DBusConnection* connection, BusNameRequest& request) {
    if (request.state != BusNameState::Asked || !dbus_pending_call_get_completed(request.pending))
        return request.state;
    DBusMessage* reply = dbus_pending_call_steal_reply(request.pending);
    dbus_pending_call_unref(request.pending);
    request.pending = nullptr;
    const bool owner = madeOwner(reply);
    if (reply) dbus_message_unref(reply);
    if (owner) return request.state = BusNameState::Owned;
    // A lost connection answers with an error too: the fallback is then
    // refused the same way.
    if (!request.fallback.empty()) request.pending = requestName(connection, request.fallback);
    request.fallback.clear();
    return request.state = request.pending ? BusNameState::Asked : BusNameState::Refused;
}

void dropBusName(BusNameRequest& request) {
    if (request.pending) {
        dbus_pending_call_cancel(request.pending);
        dbus_pending_call_unref(request.pending);
    }
    request = BusNameRequest{};
}

}  // namespace platform::linux_layer
