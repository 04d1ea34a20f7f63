// Input for mutter through its remote desktop interface on a test's own
// session bus: it opens a session (org.gnome.Mutter.RemoteDesktop
// CreateSession, then Start), which lives as long as this connection, and
// makes each step it reads from standard input, one a line:
//   key KEYSYM down|up       a key by its X keysym number
//   button CODE down|up      a pointer button by its Linux code (272 left)
//   motion DX DY             the pointer moved by that much
// answering "ok" or "failed: WHY" on a line of its own once mutter has
// taken the step. The first line it prints is "ready" or "failed: WHY".
//
//   linux_remote_desktop BUS_ADDRESS
#include "testkit/linux_test_bus.h"

#include <dbus/dbus.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* Service = "org.gnome.Mutter.RemoteDesktop";
constexpr int TimeoutMs = 5000;

// Calls `method` with the arguments appended by `append`; the reply, or
// null with the reason in `why`.
template <typename Append>
DBusMessage* call(DBusConnection* bus, const char* path, const char* interface, const char* method,
                  Append append, std::string& why) {
    DBusMessage* message = dbus_message_new_method_call(Service, path, interface, method);
    append(message);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, message, TimeoutMs, &error);
    dbus_message_unref(message);
    if (reply == nullptr) {
        why = std::string(method) + ": " + (error.message ? error.message : "no answer");
        dbus_error_free(&error);
    }
    return reply;
}

// Turns one line into its call on the session; false with the reason.
bool step(DBusConnection* bus, const char* session, const char* line, std::string& why) {
    const char* interface = "org.gnome.Mutter.RemoteDesktop.Session";
    char what[16] = {0}, state[8] = {0};
    unsigned number = 0;
    double dx = 0, dy = 0;
    DBusMessage* reply = nullptr;
    if (std::sscanf(line, "motion %lf %lf", &dx, &dy) == 2) {
        reply = call(bus, session, interface, "NotifyPointerMotionRelative", [&](DBusMessage* m) {
            dbus_message_append_args(m, DBUS_TYPE_DOUBLE, &dx, DBUS_TYPE_DOUBLE, &dy, DBUS_TYPE_INVALID);
        }, why);
    } else if (std::sscanf(line, "%15s %u %7s", what, &number, state) == 3 &&
               (std::strcmp(state, "down") == 0 || std::strcmp(state, "up") == 0) &&
               (std::strcmp(what, "key") == 0 || std::strcmp(what, "button") == 0)) {
        const dbus_bool_t pressed = std::strcmp(state, "down") == 0;
        const bool key = std::strcmp(what, "key") == 0;
        const dbus_uint32_t keysym = number;
        const dbus_int32_t button = static_cast<dbus_int32_t>(number);
        reply = call(bus, session, interface, key ? "NotifyKeyboardKeysym" : "NotifyPointerButton",
                     [&](DBusMessage* m) {
                         if (key) dbus_message_append_args(m, DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_BOOLEAN,
                                                           &pressed, DBUS_TYPE_INVALID);
                         else dbus_message_append_args(m, DBUS_TYPE_INT32, &button, DBUS_TYPE_BOOLEAN, &pressed,
                                                       DBUS_TYPE_INVALID);
                     }, why);
    } else {
        why = std::string("cannot read the step \"") + line + "\"";
        return false;
    }
    if (reply) dbus_message_unref(reply);
    return reply != nullptr;
}

// Opens and starts the session; its object path, or empty with the reason.
std::string startSession(DBusConnection* bus, std::string& why) {
    DBusMessage* reply = call(bus, "/org/gnome/Mutter/RemoteDesktop", Service, "CreateSession",
                              [](DBusMessage*) {}, why);
    const char* path = nullptr;
    if (reply == nullptr) return "";
    std::string session;
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) session = path;
    dbus_message_unref(reply);
    if (session.empty()) {
        why = "CreateSession gave no session";
        return "";
    }
    reply = call(bus, session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "Start", [](DBusMessage*) {}, why);
    if (reply == nullptr) return "";
    dbus_message_unref(reply);
    return session;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BUS_ADDRESS\n", argv[0]);
        return 2;
    }
    std::string why;
    DBusConnection* bus = testkit::openTestBus(argv[1], why);
    if (bus == nullptr) {
        std::printf("failed: %s\n", why.c_str());
        return 1;
    }
    const std::string session = startSession(bus, why);
    std::printf("%s\n", session.empty() ? ("failed: " + why).c_str() : "ready");
    std::fflush(stdout);
    if (session.empty()) return 1;
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\n")] = '\0';
        std::printf("%s\n", step(bus, session.c_str(), line, why) ? "ok" : ("failed: " + why).c_str());
        std::fflush(stdout);
    }
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return 0;
}
