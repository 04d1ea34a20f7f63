// The media controls' methods: the buttons', Seek and SetPosition, Raise and
// Quit, and the routing of every call on the object.
#include <cstring>

#include "platform/linux_mpris_bus.h"

namespace platform::linux_layer {

namespace {

struct Method {
    const char* interface;
    const char* member;
    bool request;
    MediaRequest code;
};

// Opening other files is not offered: that call is answered and does
// nothing, as the interface asks.
const Method methods[] = {
    {MprisRootInterface, "Raise", true, MediaRequest::Raise},
    {MprisRootInterface, "Quit", true, MediaRequest::Quit},
    {MprisPlayerInterface, "Play", true, MediaRequest::Play},
    {MprisPlayerInterface, "Pause", true, MediaRequest::Pause},
    {MprisPlayerInterface, "PlayPause", true, MediaRequest::PlayPause},
    {MprisPlayerInterface, "Stop", true, MediaRequest::Stop},
    {MprisPlayerInterface, "Next", true, MediaRequest::Next},
    {MprisPlayerInterface, "Previous", true, MediaRequest::Previous},
    {MprisPlayerInterface, "OpenUri", false, MediaRequest::Play},
};

// Seek (an offset in microseconds) and SetPosition (the tune's track id and
// a position in microseconds). A SetPosition for a tune no longer playing,
// or to a position before the start or past the length, does nothing, as
// the interface asks.
DBusHandlerResult onSeekCall(MediaBus& bus, DBusMessage* call, bool absolute) {
    DBusError error;
    dbus_error_init(&error);
    const char* track = nullptr;
    dbus_int64_t position = 0;
    const bool read = absolute ? dbus_message_get_args(call, &error, DBUS_TYPE_OBJECT_PATH, &track, DBUS_TYPE_INT64,
                                                       &position, DBUS_TYPE_INVALID)
                               : dbus_message_get_args(call, &error, DBUS_TYPE_INT64, &position, DBUS_TYPE_INVALID);
    dbus_error_free(&error);
    if (!read) {
        replyError(bus, call, DBUS_ERROR_INVALID_ARGS,
                   absolute ? "a track id and a position are expected" : "an offset in microseconds is expected");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    sendOnBus(bus, dbus_message_new_method_return(call));
    const PublishedMedia& s = bus.state;
    if (!absolute) {
        requestOfPlayer(bus, MediaRequest::Seek, static_cast<double>(position) / 1e6);
    } else if (trackPath(s.track) == track && position >= 0 &&
               (s.lengthMicroseconds <= 0 || position <= s.lengthMicroseconds)) {
        requestOfPlayer(bus, MediaRequest::SetPosition, static_cast<double>(position) / 1e6);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

bool named(const char* text, const char* name) { return text && std::strcmp(text, name) == 0; }

}  // namespace

DBusHandlerResult onMediaMessage(MediaBus& bus, DBusMessage* message) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* interface = dbus_message_get_interface(message);
    const char* member = dbus_message_get_member(message);
    if (!member) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (named(interface, DBUS_INTERFACE_INTROSPECTABLE) && named(member, "Introspect")) {
        DBusMessage* reply = dbus_message_new_method_return(message);
        if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
        const char* xml = mprisIntrospection;
        dbus_message_append_args(reply, DBUS_TYPE_STRING, &xml, DBUS_TYPE_INVALID);
        sendOnBus(bus, reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (named(interface, PropertiesInterface) &&
        (named(member, "Get") || named(member, "GetAll") || named(member, "Set")))
        return onPropertiesCall(bus, message, member);
    if (!interface || named(interface, MprisPlayerInterface)) {
        if (named(member, "Seek")) return onSeekCall(bus, message, false);
        if (named(member, "SetPosition")) return onSeekCall(bus, message, true);
    }
    for (const Method& m : methods) {
        // A call without an interface names the method alone.
        if (!named(member, m.member) || (interface && !named(interface, m.interface))) continue;
        sendOnBus(bus, dbus_message_new_method_return(message));
        if (m.request) requestOfPlayer(bus, m.code);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace platform::linux_layer
