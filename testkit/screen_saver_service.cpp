// A stand-in for the desktop's screen saver on a test's own session bus: it
// owns org.freedesktop.ScreenSaver, answers Inhibit with a cookie of its own
// and prints each call on a line ("Inhibit COOKIE PATH APPLICATION: REASON",
// "UnInhibit COOKIE PATH"), after a first line "ready".
//
//   screen_saver_service BUS_ADDRESS
#include "testkit/linux_test_bus.h"

#include <dbus/dbus.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* Interface = "org.freedesktop.ScreenSaver";

// Answers one call, printing what it asked; false for anything else.
bool answer(DBusConnection* connection, DBusMessage* call, dbus_uint32_t& nextCookie) {
    DBusMessage* reply = nullptr;
    if (dbus_message_is_method_call(call, Interface, "Inhibit")) {
        const char* application = nullptr;
        const char* reason = nullptr;
        if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                                   DBUS_TYPE_INVALID))
            return false;
        const dbus_uint32_t cookie = nextCookie++;
        std::printf("Inhibit %u %s %s: %s\n", cookie, dbus_message_get_path(call), application, reason);
        reply = dbus_message_new_method_return(call);
        if (reply) dbus_message_append_args(reply, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
    } else if (dbus_message_is_method_call(call, Interface, "UnInhibit")) {
        dbus_uint32_t cookie = 0;
        if (!dbus_message_get_args(call, nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) return false;
        std::printf("UnInhibit %u %s\n", cookie, dbus_message_get_path(call));
        reply = dbus_message_new_method_return(call);
    } else {
        return false;
    }
    std::fflush(stdout);
    if (reply) {
        dbus_connection_send(connection, reply, nullptr);
        dbus_message_unref(reply);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BUS_ADDRESS\n", argv[0]);
        return 2;
    }
    std::string why = "the name is taken";
    DBusConnection* connection = testkit::openTestBus(argv[1], why);
    if (!connection || dbus_bus_request_name(connection, Interface, DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr) !=
                           DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "screen_saver_service: %s\n", why.c_str());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    dbus_uint32_t nextCookie = 41;
    while (dbus_connection_read_write(connection, -1))
        while (DBusMessage* message = dbus_connection_pop_message(connection)) {
            if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL &&
                !answer(connection, message, nextCookie)) {
                DBusMessage* refusal = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not offered");
                if (refusal) dbus_connection_send(connection, refusal, nullptr);
                if (refusal) dbus_message_unref(refusal);
            }
            dbus_message_unref(message);
        }
    return 0;
}
