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

#include <cmath>
#include <cstring>
#include <string>

#include "platform/linux_bus_name.h"
#include "platform/linux_screen_saver_hold.h"
#include "platform/linux_session_bus.h"
#include "platform/platform.h"

namespace {

constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* RootInterface = "org.mpris.MediaPlayer2";
constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* TrackPathPrefix = "/org/quorrel/track/";

// The published state, with its strings copied.
struct Published {
    platform::MediaPlayback playback = platform::MediaPlayback::Stopped;
    int32_t track = 0;
    std::string title;
    std::string artist;
    int64_t lengthMicroseconds = 0;
    int64_t positionMicroseconds = 0;
    double volume = 0;
    uint32_t seeks = 0;
};

// What a bus that does not read may hold of the player's messages: beyond
// it, announcements and answers are dropped rather than kept without end.
constexpr long MaxQueuedBytes = 256 * 1024;

struct MediaBus {
    DBusConnection* connection = nullptr;
    platform::linux_layer::BusNameRequest name;
    // The window's hold on the desktop's screen saver rides on the same
    // connection.
    platform::linux_layer::ScreenSaverHold screenSaver;
    platform::MediaRequestHandler handler = nullptr;
    std::string identity;
    std::string desktopEntry;
    Published state;
};

MediaBus bus;

const char* playbackName(platform::MediaPlayback playback) {
    switch (playback) {
    case platform::MediaPlayback::Playing: return "Playing";
    case platform::MediaPlayback::Paused: return "Paused";
    case platform::MediaPlayback::Stopped: break;
    }
    return "Stopped";
}

std::string trackPath(int32_t track) { return TrackPathPrefix + std::to_string(track < 0 ? 0 : track); }

// --- Writing values ---------------------------------------------------------------

// Appends a variant holding one basic value of the given D-Bus type.
void appendVariant(DBusMessageIter* into, int type, const void* value) {
    const char signature[2] = {static_cast<char>(type), '\0'};
    DBusMessageIter variant;
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(into, &variant);
}

void appendStringVariant(DBusMessageIter* into, const char* value) { appendVariant(into, DBUS_TYPE_STRING, &value); }

void appendBoolVariant(DBusMessageIter* into, bool value) {
    const dbus_bool_t b = value ? TRUE : FALSE;
    appendVariant(into, DBUS_TYPE_BOOLEAN, &b);
}

void appendDoubleVariant(DBusMessageIter* into, double value) { appendVariant(into, DBUS_TYPE_DOUBLE, &value); }

void appendInt64Variant(DBusMessageIter* into, int64_t value) {
    const dbus_int64_t v = value;
    appendVariant(into, DBUS_TYPE_INT64, &v);
}

// A variant holding an array of strings (empty when `value` is null).
void appendStringListVariant(DBusMessageIter* into, const char* value) {
    DBusMessageIter variant, array;
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "as", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &array);
    if (value) dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &value);
    dbus_message_iter_close_container(&variant, &array);
    dbus_message_iter_close_container(into, &variant);
}

// One "name": variant entry of an a{sv} dictionary; `write` appends the variant.
template <typename Write>
void appendEntry(DBusMessageIter* dict, const char* name, Write write) {
    DBusMessageIter entry;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
    write(&entry);
    dbus_message_iter_close_container(dict, &entry);
}

void appendMetadataVariant(DBusMessageIter* into) {
    const Published& s = bus.state;
    DBusMessageIter variant, dict;
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "a{sv}", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "{sv}", &dict);
    const std::string path = trackPath(s.track);
    appendEntry(&dict, "mpris:trackid", [&](DBusMessageIter* e) {
        const char* p = path.c_str();
        appendVariant(e, DBUS_TYPE_OBJECT_PATH, &p);
    });
    if (s.lengthMicroseconds > 0)
        appendEntry(&dict, "mpris:length", [&](DBusMessageIter* e) { appendInt64Variant(e, s.lengthMicroseconds); });
    appendEntry(&dict, "xesam:title", [&](DBusMessageIter* e) { appendStringVariant(e, s.title.c_str()); });
    appendEntry(&dict, "xesam:artist", [&](DBusMessageIter* e) {
        appendStringListVariant(e, s.artist.empty() ? nullptr : s.artist.c_str());
    });
    dbus_message_iter_close_container(&variant, &dict);
    dbus_message_iter_close_container(into, &variant);
}

// --- Properties ---------------------------------------------------------------------

using PropertyWriter = void (*)(DBusMessageIter* into);

struct Property {
    const char* interface;
    const char* name;
    PropertyWriter write;
};

const Property properties[] = {
    {RootInterface, "CanQuit", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
    {RootInterface, "CanRaise", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
    {RootInterface, "HasTrackList", [](DBusMessageIter* i) { appendBoolVariant(i, false); }},
    {RootInterface, "Identity", [](DBusMessageIter* i) { appendStringVariant(i, bus.identity.c_str()); }},
    {RootInterface, "DesktopEntry", [](DBusMessageIter* i) { appendStringVariant(i, bus.desktopEntry.c_str()); }},
    {RootInterface, "SupportedUriSchemes", [](DBusMessageIter* i) { appendStringListVariant(i, nullptr); }},
    {RootInterface, "SupportedMimeTypes", [](DBusMessageIter* i) { appendStringListVariant(i, nullptr); }},
    {PlayerInterface, "PlaybackStatus",
     [](DBusMessageIter* i) { appendStringVariant(i, playbackName(bus.state.playback)); }},
    {PlayerInterface, "Rate", [](DBusMessageIter* i) { appendDoubleVariant(i, 1.0); }},
    {PlayerInterface, "MinimumRate", [](DBusMessageIter* i) { appendDoubleVariant(i, 1.0); }},
    {PlayerInterface, "MaximumRate", [](DBusMessageIter* i) { appendDoubleVariant(i, 1.0); }},
    {PlayerInterface, "Metadata", appendMetadataVariant},
    {PlayerInterface, "Volume", [](DBusMessageIter* i) { appendDoubleVariant(i, bus.state.volume); }},
    {PlayerInterface, "Position", [](DBusMessageIter* i) { appendInt64Variant(i, bus.state.positionMicroseconds); }},
    {PlayerInterface, "CanGoNext", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
    {PlayerInterface, "CanGoPrevious", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
    {PlayerInterface, "CanPlay", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
    {PlayerInterface, "CanPause", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
    {PlayerInterface, "CanSeek", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
    {PlayerInterface, "CanControl", [](DBusMessageIter* i) { appendBoolVariant(i, true); }},
};

const Property* findProperty(const char* interface, const char* name) {
    for (const Property& p : properties)
        if (std::strcmp(p.interface, interface) == 0 && std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

bool knownInterface(const char* interface) {
    return std::strcmp(interface, RootInterface) == 0 || std::strcmp(interface, PlayerInterface) == 0;
}

// --- Messages -------------------------------------------------------------------------

const char introspection[] =
    DBUS_INTROSPECT_1_0_XML_DOCTYPE_DECL_NODE
    "<node>\n"
    " <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "  <method name=\"Introspect\"><arg name=\"xml\" type=\"s\" direction=\"out\"/></method>\n"
    " </interface>\n"
    " <interface name=\"org.freedesktop.DBus.Properties\">\n"
    "  <method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
    "<arg type=\"v\" direction=\"out\"/></method>\n"
    "  <method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"out\"/></method>\n"
    "  <method name=\"Set\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
    "<arg type=\"v\" direction=\"in\"/></method>\n"
    "  <signal name=\"PropertiesChanged\"><arg type=\"s\"/><arg type=\"a{sv}\"/><arg type=\"as\"/></signal>\n"
    " </interface>\n"
    " <interface name=\"org.mpris.MediaPlayer2\">\n"
    "  <method name=\"Raise\"/><method name=\"Quit\"/>\n"
    "  <property name=\"CanQuit\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"CanRaise\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"HasTrackList\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"Identity\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"DesktopEntry\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"SupportedUriSchemes\" type=\"as\" access=\"read\"/>\n"
    "  <property name=\"SupportedMimeTypes\" type=\"as\" access=\"read\"/>\n"
    " </interface>\n"
    " <interface name=\"org.mpris.MediaPlayer2.Player\">\n"
    "  <method name=\"Next\"/><method name=\"Previous\"/><method name=\"Pause\"/>\n"
    "  <method name=\"PlayPause\"/><method name=\"Stop\"/><method name=\"Play\"/>\n"
    "  <method name=\"Seek\"><arg name=\"Offset\" type=\"x\" direction=\"in\"/></method>\n"
    "  <method name=\"SetPosition\"><arg name=\"TrackId\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"Position\" type=\"x\" direction=\"in\"/></method>\n"
    "  <method name=\"OpenUri\"><arg name=\"Uri\" type=\"s\" direction=\"in\"/></method>\n"
    "  <signal name=\"Seeked\"><arg name=\"Position\" type=\"x\"/></signal>\n"
    "  <property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"Rate\" type=\"d\" access=\"read\"/>\n"
    "  <property name=\"MinimumRate\" type=\"d\" access=\"read\"/>\n"
    "  <property name=\"MaximumRate\" type=\"d\" access=\"read\"/>\n"
    "  <property name=\"Metadata\" type=\"a{sv}\" access=\"read\"/>\n"
    "  <property name=\"Volume\" type=\"d\" access=\"readwrite\"/>\n"
    "  <property name=\"Position\" type=\"x\" access=\"read\"/>\n"
    "  <property name=\"CanGoNext\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"CanPlay\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"CanPause\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"CanSeek\" type=\"b\" access=\"read\"/>\n"
    "  <property name=\"CanControl\" type=\"b\" access=\"read\"/>\n"
    " </interface>\n"
    "</node>\n";

void send(DBusMessage* message) {
    if (!message) return;
    if (dbus_connection_get_outgoing_size(bus.connection) < MaxQueuedBytes)
        dbus_connection_send(bus.connection, message, nullptr);
    dbus_message_unref(message);
}

void replyError(DBusMessage* call, const char* name, const char* text) {
    send(dbus_message_new_error(call, name, text));
}

void request(platform::MediaRequest r, double value = 0) {
    if (bus.handler) bus.handler(r, value);
}

DBusHandlerResult onPropertiesCall(DBusMessage* call, const char* member) {
    const char* interface = nullptr;
    const char* name = nullptr;
    DBusMessageIter args;
    dbus_message_iter_init(call, &args);
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&args, &interface);
    if (!interface) {
        replyError(call, DBUS_ERROR_INVALID_ARGS, "an interface name is expected");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (std::strcmp(member, "GetAll") == 0) {
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
        DBusMessageIter out, dict;
        dbus_message_iter_init_append(reply, &out);
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
        for (const Property& p : properties)
            if (std::strcmp(p.interface, interface) == 0) appendEntry(&dict, p.name, p.write);
        dbus_message_iter_close_container(&out, &dict);
        send(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING)
        dbus_message_iter_get_basic(&args, &name);
    if (!name) {
        replyError(call, DBUS_ERROR_INVALID_ARGS, "a property name is expected");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    const Property* property = findProperty(interface, name);
    if (!property) {
        replyError(call, knownInterface(interface) ? DBUS_ERROR_UNKNOWN_PROPERTY : DBUS_ERROR_UNKNOWN_INTERFACE,
                   "no such property");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (std::strcmp(member, "Get") == 0) {
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
        DBusMessageIter out;
        dbus_message_iter_init_append(reply, &out);
        property->write(&out);
        send(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    // Set: only the volume can be written, with a number.
    if (std::strcmp(property->name, "Volume") != 0 || std::strcmp(property->interface, PlayerInterface) != 0) {
        replyError(call, DBUS_ERROR_PROPERTY_READ_ONLY, "the property is read-only");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    DBusMessageIter variant;
    double volume = 0;
    if (!dbus_message_iter_next(&args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT) {
        replyError(call, DBUS_ERROR_INVALID_ARGS, "a value is expected");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    dbus_message_iter_recurse(&args, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_DOUBLE) {
        replyError(call, DBUS_ERROR_INVALID_ARGS, "the volume is a double");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    dbus_message_iter_get_basic(&variant, &volume);
    // Any number is taken (the player clamps it to 0 to 1); one that is not
    // a number means no volume at all, and the caller is told so.
    if (std::isnan(volume)) {
        replyError(call, DBUS_ERROR_INVALID_ARGS, "the volume is not a number");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    request(platform::MediaRequest::SetVolume, volume);
    send(dbus_message_new_method_return(call));
    return DBUS_HANDLER_RESULT_HANDLED;
}

struct Method {
    const char* interface;
    const char* member;
    bool request;
    platform::MediaRequest code;
};

// Seek (an offset in microseconds) and SetPosition (the tune's track id and
// a position in microseconds). A SetPosition for a tune no longer playing,
// or to a position before the start or past the length, does nothing, as
// the interface asks.
DBusHandlerResult onSeekCall(DBusMessage* call, bool absolute) {
    DBusError error;
    dbus_error_init(&error);
    const char* track = nullptr;
    dbus_int64_t position = 0;
    const bool read = absolute ? dbus_message_get_args(call, &error, DBUS_TYPE_OBJECT_PATH, &track, DBUS_TYPE_INT64,
                                                       &position, DBUS_TYPE_INVALID)
                               : dbus_message_get_args(call, &error, DBUS_TYPE_INT64, &position, DBUS_TYPE_INVALID);
    dbus_error_free(&error);
    if (!read) {
        replyError(call, DBUS_ERROR_INVALID_ARGS, absolute ? "a track id and a position are expected"
                                                           : "an offset in microseconds is expected");
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    send(dbus_message_new_method_return(call));
    const Published& s = bus.state;
    if (!absolute) {
        request(platform::MediaRequest::Seek, static_cast<double>(position) / 1e6);
    } else if (trackPath(s.track) == track && position >= 0 &&
               (s.lengthMicroseconds <= 0 || position <= s.lengthMicroseconds)) {
        request(platform::MediaRequest::SetPosition, static_cast<double>(position) / 1e6);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Opening other files is not offered: that call is answered and does
// nothing, as the interface asks.
const Method methods[] = {
    {RootInterface, "Raise", true, platform::MediaRequest::Raise},
    {RootInterface, "Quit", true, platform::MediaRequest::Quit},
    {PlayerInterface, "Play", true, platform::MediaRequest::Play},
    {PlayerInterface, "Pause", true, platform::MediaRequest::Pause},
    {PlayerInterface, "PlayPause", true, platform::MediaRequest::PlayPause},
    {PlayerInterface, "Stop", true, platform::MediaRequest::Stop},
    {PlayerInterface, "Next", true, platform::MediaRequest::Next},
    {PlayerInterface, "Previous", true, platform::MediaRequest::Previous},
    {PlayerInterface, "OpenUri", false, platform::MediaRequest::Play},
};

DBusHandlerResult onMessage(DBusConnection*, DBusMessage* message, void*) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* interface = dbus_message_get_interface(message);
    const char* member = dbus_message_get_member(message);
    if (!member) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (interface && std::strcmp(interface, DBUS_INTERFACE_INTROSPECTABLE) == 0 &&
        std::strcmp(member, "Introspect") == 0) {
        DBusMessage* reply = dbus_message_new_method_return(message);
        if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
        const char* xml = introspection;
        dbus_message_append_args(reply, DBUS_TYPE_STRING, &xml, DBUS_TYPE_INVALID);
        send(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (interface && std::strcmp(interface, PropertiesInterface) == 0 &&
        (std::strcmp(member, "Get") == 0 || std::strcmp(member, "GetAll") == 0 || std::strcmp(member, "Set") == 0))
        return onPropertiesCall(message, member);
    if (!interface || std::strcmp(interface, PlayerInterface) == 0) {
        if (std::strcmp(member, "Seek") == 0) return onSeekCall(message, false);
        if (std::strcmp(member, "SetPosition") == 0) return onSeekCall(message, true);
    }
    for (const Method& m : methods) {
        // A call without an interface names the method alone.
        if (std::strcmp(member, m.member) != 0 || (interface && std::strcmp(interface, m.interface) != 0)) continue;
        send(dbus_message_new_method_return(message));
        if (m.request) request(m.code);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// --- Announcing changes ---------------------------------------------------------------

// PropertiesChanged for the named properties of the player interface.
void announce(const char* const* names, int count) {
    DBusMessage* signal = dbus_message_new_signal(ObjectPath, PropertiesInterface, "PropertiesChanged");
    if (!signal) return;
    DBusMessageIter out, dict, invalidated;
    dbus_message_iter_init_append(signal, &out);
    const char* interface = PlayerInterface;
    dbus_message_iter_append_basic(&out, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
    for (int i = 0; i < count; i++) appendEntry(&dict, names[i], findProperty(PlayerInterface, names[i])->write);
    dbus_message_iter_close_container(&out, &dict);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "s", &invalidated);
    dbus_message_iter_close_container(&out, &invalidated);
    send(signal);
}

void announceSeek(int64_t position) {
    DBusMessage* signal = dbus_message_new_signal(ObjectPath, PlayerInterface, "Seeked");
    if (!signal) return;
    const dbus_int64_t p = position;
    dbus_message_append_args(signal, DBUS_TYPE_INT64, &p, DBUS_TYPE_INVALID);
    send(signal);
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

bool startMediaControls(const MediaIdentity& identity, MediaRequestHandler handler) {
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
        !dbus_connection_register_object_path(bus.connection, ObjectPath, &table, nullptr)) {
        closeConnection();
        return false;
    }
    bus.handler = handler;
    bus.identity = identity.identity ? identity.identity : "";
    bus.desktopEntry = identity.desktopEntry ? identity.desktopEntry : "";
    bus.state = Published{};
    linux_layer::followScreenSaverHold(bus.connection, bus.screenSaver, bus.identity.c_str());
    dbus_connection_read_write(bus.connection, 0);
    return true;
}

void publishMediaStatus(const MediaStatus& status) {
    Published& s = bus.state;
    const char* title = status.title ? status.title : "";
    const char* artist = status.artist ? status.artist : "";
    const bool playbackChanged = status.playback != s.playback;
    const bool tuneChanged = status.track != s.track || s.title != title || s.artist != artist ||
                             status.lengthMicroseconds != s.lengthMicroseconds;
    const bool volumeChanged = status.volume != s.volume;
    // A seek, or a jump back within the same tune (a stop rewinds).
    const bool jumped = status.seeks != s.seeks ||
                        (status.track == s.track && status.positionMicroseconds < s.positionMicroseconds);
    // The strings are copied only when they change: a frame allocates nothing.
    if (tuneChanged) {
        s.track = status.track;
        s.title = title;
        s.artist = artist;
        s.lengthMicroseconds = status.lengthMicroseconds;
    }
    s.playback = status.playback;
    s.volume = status.volume;
    s.positionMicroseconds = status.positionMicroseconds;
    s.seeks = status.seeks;
    if (!bus.connection) return;

    const char* changed[3];
    int count = 0;
    if (playbackChanged) changed[count++] = "PlaybackStatus";
    if (tuneChanged) changed[count++] = "Metadata";
    if (volumeChanged) changed[count++] = "Volume";
    if (count > 0) announce(changed, count);
    // The position moves on by itself while playing and is read when wanted;
    // a jump is announced.
    if (jumped) announceSeek(s.positionMicroseconds);
    if (count > 0 || jumped) dbus_connection_read_write(bus.connection, 0);
}

void stopMediaControls() {
    closeConnection();
    bus.handler = nullptr;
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
