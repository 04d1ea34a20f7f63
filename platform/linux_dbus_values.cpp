/*
 * Wraps single values and string lists in D-Bus variants, appended at the caller's iterator. The
 * typed helpers hand appendVariant the address of a value in the form libdbus reads for that type.
 */
#include "platform/linux_dbus_values.h"

namespace platform::linux_layer {

void appendVariant(DBusMessageIter* into, int type, const void* value) {
    const char signature[2] = {static_cast<char>(type), '\0'};
    DBusMessageIter variant;
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(into, &variant);
}

// For strings libdbus expects the address of the char pointer, not the pointer itself.
void appendStringVariant(DBusMessageIter* into, const char* value) { appendVariant(into, DBUS_TYPE_STRING, &value); }

void appendBoolVariant(DBusMessageIter* into, bool value) {
    // dbus_bool_t is 32 bits wide; the address of a one-byte bool would make libdbus read beyond
    // it.
    const dbus_bool_t b = value ? TRUE : FALSE;
    appendVariant(into, DBUS_TYPE_BOOLEAN, &b);
}

void appendDoubleVariant(DBusMessageIter* into, double value) { appendVariant(into, DBUS_TYPE_DOUBLE, &value); }

void appendInt64Variant(DBusMessageIter* into, int64_t value) {
    const dbus_int64_t v = value;
    appendVariant(into, DBUS_TYPE_INT64, &v);
}

void appendStringListVariant(DBusMessageIter* into, const char* value) {
    DBusMessageIter variant, array;
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "as", &variant);
    // The array is opened even for null, since the variant has promised "as"; it must close before
    // the variant around it.
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &array);
    if (value) dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &value);
    dbus_message_iter_close_container(&variant, &array);
    dbus_message_iter_close_container(into, &variant);
}

}  // namespace platform::linux_layer
