// Get, GetAll and Set on the media controls' properties.
#include <cmath>
#include <cstring>

#include "platform/linux_dbus_values.h"
#include "platform/linux_mpris_properties.h"

namespace platform::linux_layer {

namespace {

// An error is an answer too, so the call counts as handled; otherwise libdbus would go on looking
// for someone to answer it.
DBusHandlerResult refuse(MediaBus& bus, DBusMessage* call, const char* name, const char* text) {
    replyError(bus, call, name, text);
    return DBUS_HANDLER_RESULT_HANDLED;
}

// The interface is not checked against the known ones: for one without rows the loop appends
// nothing and the reply is an empty dictionary, not an error.
DBusHandlerResult replyAll(MediaBus& bus, DBusMessage* call, const char* interface) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    // Tells libdbus that memory ran out, so that it can deliver the same call again later.
    if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
    DBusMessageIter out, dict;
    dbus_message_iter_init_append(reply, &out);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
    for (int i = 0; i < mprisPropertyCount; i++) {
        const MprisProperty& p = mprisProperties[i];
        // The table holds both interfaces' rows in one list; only those of the interface asked for
        // go into the reply.
        if (std::strcmp(p.interface, interface) == 0)
            appendEntry(&dict, p.name, [&](DBusMessageIter* e) { p.write(e, bus); });
    }
    dbus_message_iter_close_container(&out, &dict);
    // sendOnBus gives up the reference to the reply whether or not it sends it, so the reply must
    // not be used or released after this.
    sendOnBus(bus, reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Only player properties can match, so a root property of the same name would not be taken for a
// writable one.
bool named(const MprisProperty& property, const char* name) {
    return std::strcmp(property.interface, MprisPlayerInterface) == 0 && std::strcmp(property.name, name) == 0;
}

// The request a written value makes; false, with the reason, for a value
// of the wrong type or one the property cannot take.
bool requestFor(const MprisProperty& property, DBusMessageIter* value, MediaRequest* request, double* number,
                const char** problem) {
    // The iterator stands inside the variant, so this is the type of the value itself.
    const int type = dbus_message_iter_get_arg_type(value);
    // Each branch sets the problem before its checks, so that every return of false already has
    // its reason. On true the caller ignores it.
    if (named(property, "Volume")) {
        *problem = "the volume is a double";
        // No number is converted: an int32 of 1 is refused, though 1.0 is taken. The type must be
        // checked before get_basic, which writes as many bytes as the type in the message has.
        if (type != DBUS_TYPE_DOUBLE) return false;
        dbus_message_iter_get_basic(value, number);
        // Any number is taken (the player clamps it to 0 to 1); one that is
        // not a number means no volume at all, and the caller is told so.
        *problem = "the volume is not a number";
        *request = MediaRequest::SetVolume;
        return !std::isnan(*number);
    }
    if (named(property, "LoopStatus")) {
        *problem = "LoopStatus is None, Track or Playlist";
        // get_basic makes this point into the message's own memory, so it is good only while the
        // call is alive and is not freed here.
        const char* name = nullptr;
        MediaLoop loop = MediaLoop::Playlist;
        if (type != DBUS_TYPE_STRING) return false;
        dbus_message_iter_get_basic(value, &name);
        // The choice travels as its enum value in the double: "None" becomes 0, "Track" 1 and
        // "Playlist" 2.
        if (!loopNamed(name, &loop)) return false;
        *request = MediaRequest::SetLoop;
        *number = static_cast<double>(loop);
        return true;
    }
    *problem = "Shuffle is a boolean";
    // What is left is taken for Shuffle without asking the name, because setProperty lets only
    // three properties through. A fourth writable one needs its own branch above this.
    if (type != DBUS_TYPE_BOOLEAN) return false;
    // D-Bus writes a boolean as a four-byte dbus_bool_t; a C++ bool here would be overrun.
    dbus_bool_t on = FALSE;
    dbus_message_iter_get_basic(value, &on);
    *request = MediaRequest::SetShuffle;
    *number = on ? 1 : 0;
    return true;
}

// Set: the volume, the repeat choice and the shuffle can be written.
DBusHandlerResult setProperty(MediaBus& bus, DBusMessage* call, const MprisProperty& property,
                              DBusMessageIter* args) {
    // Comes before the value is looked at, so a write to CanSeek is told to be read-only even when
    // its value is missing or of another type.
    if (!named(property, "Volume") && !named(property, "LoopStatus") && !named(property, "Shuffle"))
        return refuse(bus, call, DBUS_ERROR_PROPERTY_READ_ONLY, "the property is read-only");
    // The iterator still stands on the property's name; this step moves it to the third argument,
    // which must be a variant. A call that ends after the name fails here.
    if (!dbus_message_iter_next(args) || dbus_message_iter_get_arg_type(args) != DBUS_TYPE_VARIANT)
        return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "a value is expected");
    DBusMessageIter value;
    dbus_message_iter_recurse(args, &value);
    MediaRequest request = MediaRequest::SetVolume;
    double number = 0;
    const char* problem = "";
    if (!requestFor(property, &value, &request, &number, &problem))
        return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, problem);
    // The player gets the request before the caller gets its answer. The record is not changed
    // here, and the empty reply says that the request was passed on, not what came of it.
    requestOfPlayer(bus, request, number);
    sendOnBus(bus, dbus_message_new_method_return(call));
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace

// The arguments are read in order: interface, then property name, then for Set the value. GetAll
// is answered after the first; a member other than GetAll and Set is answered as Get.
DBusHandlerResult onPropertiesCall(MediaBus& bus, DBusMessage* call, const char* member) {
    const char* interface = nullptr;
    const char* name = nullptr;
    DBusMessageIter args;
    // With no arguments the iterator's type is invalid, so the test below fails and the interface
    // stays null.
    dbus_message_iter_init(call, &args);
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&args, &interface);
    if (!interface) return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "an interface name is expected");
    // Must come before the name is read, since GetAll has none to give.
    if (std::strcmp(member, "GetAll") == 0) return replyAll(bus, call, interface);
    if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING)
        dbus_message_iter_get_basic(&args, &name);
    if (!name) return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "a property name is expected");
    // Set is looked up here too, so writing an unknown property is an unknown-property error and
    // not a read-only one.
    const MprisProperty* property = findProperty(interface, name);
    if (!property)
        return refuse(bus, call, knownInterface(interface) ? DBUS_ERROR_UNKNOWN_PROPERTY : DBUS_ERROR_UNKNOWN_INTERFACE,
                      "no such property");
    // Passes the iterator still on the name, as setProperty expects.
    if (std::strcmp(member, "Set") == 0) return setProperty(bus, call, *property, &args);
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
    DBusMessageIter out;
    dbus_message_iter_init_append(reply, &out);
    // The writer appends a variant, which is just what Get returns, so it goes straight into the
    // message body. In GetAll the same writer fills the value of a dictionary entry.
    property->write(&out, bus);
    sendOnBus(bus, reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace platform::linux_layer
