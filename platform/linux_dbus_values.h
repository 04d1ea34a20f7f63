// Writing D-Bus values into a message being built: variants of the basic
// types, lists of strings, and a{sv} dictionary entries.
#pragma once

#include <dbus/dbus.h>

#include <cstdint>

namespace platform::linux_layer {

// Appends a variant holding one basic value of the given D-Bus type.
void appendVariant(DBusMessageIter* into, int type, const void* value);
void appendStringVariant(DBusMessageIter* into, const char* value);
void appendBoolVariant(DBusMessageIter* into, bool value);
void appendDoubleVariant(DBusMessageIter* into, double value);
void appendInt64Variant(DBusMessageIter* into, int64_t value);
// A variant holding an array of strings (empty when `value` is null).
void appendStringListVariant(DBusMessageIter* into, const char* value);

// One "name": variant entry of an a{sv} dictionary; `write` appends the variant.
template <typename Write>
void appendEntry(DBusMessageIter* dict, const char* name, Write write) {
    DBusMessageIter entry;
    dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
    write(&entry);
    dbus_message_iter_close_container(dict, &entry);
}

}  // namespace platform::linux_layer
