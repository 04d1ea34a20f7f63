// Get, GetAll and Set on the media controls' properties.
#include <cmath>
#include <cstring>

#include "platform/linux_dbus_values.h"
#include "platform/linux_mpris_properties.h"

namespace platform::linux_layer {

namespace {

DBusHandlerResult refuse(MediaBus& bus, DBusMessage* call, const char* name, const char* text) {
    replyError(bus, call, name, text);
    return DBUS_HANDLER_RESULT_HANDLED;
}

DBusHandlerResult replyAll(MediaBus& bus, DBusMessage* call, const char* interface) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
    DBusMessageIter out, dict;
    dbus_message_iter_init_append(reply, &out);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
    for (int i = 0; i < mprisPropertyCount; i++) {
        const MprisProperty& p = mprisProperties[i];
        if (std::strcmp(p.interface, interface) == 0)
            appendEntry(&dict, p.name, [&](DBusMessageIter* e) { p.write(e, bus); });
    }
    dbus_message_iter_close_container(&out, &dict);
    sendOnBus(bus, reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Set: only the volume can be written, with a number.
DBusHandlerResult setProperty(MediaBus& bus, DBusMessage* call, const MprisProperty& property,
                              DBusMessageIter* args) {
    if (std::strcmp(property.name, "Volume") != 0 || std::strcmp(property.interface, MprisPlayerInterface) != 0)
        return refuse(bus, call, DBUS_ERROR_PROPERTY_READ_ONLY, "the property is read-only");
    if (!dbus_message_iter_next(args) || dbus_message_iter_get_arg_type(args) != DBUS_TYPE_VARIANT)
        return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "a value is expected");
    DBusMessageIter variant;
    dbus_message_iter_recurse(args, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_DOUBLE)
        return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "the volume is a double");
    double volume = 0;
    dbus_message_iter_get_basic(&variant, &volume);
    // Any number is taken (the player clamps it to 0 to 1); one that is not
    // a number means no volume at all, and the caller is told so.
    if (std::isnan(volume)) return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "the volume is not a number");
    requestOfPlayer(bus, MediaRequest::SetVolume, volume);
    sendOnBus(bus, dbus_message_new_method_return(call));
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace

DBusHandlerResult onPropertiesCall(MediaBus& bus, DBusMessage* call, const char* member) {
    const char* interface = nullptr;
    const char* name = nullptr;
    DBusMessageIter args;
    dbus_message_iter_init(call, &args);
    if (dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(&args, &interface);
    if (!interface) return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "an interface name is expected");
    if (std::strcmp(member, "GetAll") == 0) return replyAll(bus, call, interface);
    if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_STRING)
        dbus_message_iter_get_basic(&args, &name);
    if (!name) return refuse(bus, call, DBUS_ERROR_INVALID_ARGS, "a property name is expected");
    const MprisProperty* property = findProperty(interface, name);
    if (!property)
        return refuse(bus, call, knownInterface(interface) ? DBUS_ERROR_UNKNOWN_PROPERTY : DBUS_ERROR_UNKNOWN_INTERFACE,
                      "no such property");
    if (std::strcmp(member, "Set") == 0) return setProperty(bus, call, *property, &args);
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) return DBUS_HANDLER_RESULT_NEED_MEMORY;
    DBusMessageIter out;
    dbus_message_iter_init_append(reply, &out);
    property->write(&out, bus);
    sendOnBus(bus, reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace platform::linux_layer
