// The screen saver held off through the desktop's org.freedesktop.ScreenSaver
// service on the session bus, as SDL would do were it not kept off the bus
// (linux_session_bus.cpp); the X server's own screen saver SDL still holds
// off itself. The calls' answers are taken when they come, so a bus that does
// not answer holds up nothing; a desktop without the service is asked once.
#include "platform/linux_screen_saver_hold.h"

namespace platform::linux_layer {

namespace {

constexpr const char* Service = "org.freedesktop.ScreenSaver";
constexpr const char* Path = "/org/freedesktop/ScreenSaver";

DBusMessage* screenSaverCall(const char* member) {
    return dbus_message_new_method_call(Service, Path, Service, member);
}

DBusPendingCall* askForHold(DBusConnection* connection, const char* application) {
    DBusMessage* call = screenSaverCall("Inhibit");
    if (!call) return nullptr;
    const char* reason = "Playing music";
    DBusPendingCall* pending = nullptr;
    if (!dbus_message_append_args(call, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                                  DBUS_TYPE_INVALID) ||
        !dbus_connection_send_with_reply(connection, call, &pending, DBUS_TIMEOUT_INFINITE))
        pending = nullptr;
    dbus_message_unref(call);
    return pending;
}

void letGo(DBusConnection* connection, dbus_uint32_t cookie) {
    DBusMessage* call = screenSaverCall("UnInhibit");
    if (!call) return;
    dbus_message_set_no_reply(call, TRUE);
    if (dbus_message_append_args(call, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID))
        dbus_connection_send(connection, call, nullptr);
    dbus_message_unref(call);
}

// Takes the answer to Inhibit: the hold's cookie, or a refusal.
void takeAnswer(ScreenSaverHold& hold) {
    DBusMessage* reply = dbus_pending_call_steal_reply(hold.pending);
    dbus_pending_call_unref(hold.pending);
    hold.pending = nullptr;
    hold.held = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
                dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &hold.cookie, DBUS_TYPE_INVALID);
    hold.unoffered = !hold.held;
    if (reply) dbus_message_unref(reply);
}

}  // namespace

void followScreenSaverHold(DBusConnection* connection, ScreenSaverHold& hold, const char* application) {
    if (hold.pending) {
        if (!dbus_pending_call_get_completed(hold.pending)) return;
        takeAnswer(hold);
    }
    if (hold.wanted && !hold.held && !hold.unoffered) {
        hold.pending = askForHold(connection, application);
        hold.unoffered = !hold.pending;
    } else if (!hold.wanted && hold.held) {
        letGo(connection, hold.cookie);
        hold.held = false;
    }
}

void dropScreenSaverHold(ScreenSaverHold& hold) {
    if (hold.pending) {
        dbus_pending_call_cancel(hold.pending);
        dbus_pending_call_unref(hold.pending);
    }
    hold = ScreenSaverHold{hold.wanted};
}

}  // namespace platform::linux_layer
