/*
 * Turns the input's bytes into D-Bus method calls: each choice takes a byte modulo the number of
 * options, so the same input gives the same call. fuzzedCall picks the member and interface, then
 * appends up to three arguments through appendValue, which ends in appendBasic either directly or
 * inside a variant or array container. The helpers share the FuzzBytes cursor, so changing the
 * order or number of reads changes what a saved input means.
 */
#include "fuzz/mpris_fuzz_calls.h"

namespace {

// Used as string values only, so entries need not be valid paths; the last track number is too
// large for 64 bits.
constexpr const char* Words[] = {
    "org.mpris.MediaPlayer2", "org.mpris.MediaPlayer2.Player", "org.freedesktop.DBus.Properties",
    "org.freedesktop.DBus.Introspectable", "PlaybackStatus", "LoopStatus", "Shuffle", "Volume", "Position",
    "Metadata", "CanSeek", "CanPlay", "Identity", "Rate", "None", "Track", "Playlist", "On", "",
    "/org/quorrel/track/0", "/org/quorrel/track/-1", "/org/quorrel/track/99999999999999999999",
};
constexpr const char* Members[] = {"Raise", "Quit", "Play", "Pause", "PlayPause", "Stop", "Next", "Previous",
                                   "OpenUri", "Seek", "SetPosition", "Get", "GetAll", "Set", "Introspect", "Ping"};
constexpr const char* Interfaces[] = {"org.mpris.MediaPlayer2", "org.mpris.MediaPlayer2.Player",
                                      "org.freedesktop.DBus.Properties", "org.freedesktop.DBus.Introspectable",
                                      "org.example.Other"};
constexpr const char* Paths[] = {"/org/quorrel/track/0", "/org/quorrel/track/3", "/org/quorrel/track/8",
                                 "/org/quorrel/track/9", "/org/quorrel/track/00", "/", "/org/mpris/MediaPlayer2"};

template <size_t N>
const char* pick(FuzzBytes& in, const char* const (&table)[N]) {
    return table[in.byte() % N];
}

// An object path: a known one, or segments of the input's letters.
std::string objectPath(FuzzBytes& in) {
    if (in.byte() % 2) return pick(in, Paths);
    std::string s;
    // One to four segments of one to six characters, never an empty segment or a trailing slash,
    // which libdbus rejects; exhausted input gives "/a".
    for (int n = in.byte() % 4; n >= 0; n--) {
        s += '/';
        for (int k = in.byte() % 6; k >= 0; k--) s += static_cast<char>("abc019_XYZ"[in.byte() % 10]);
    }
    return s;
}

// Sixteen bytes are read before the type matters, so every type costs at least that much input.
// Strings are passed as the address of a char pointer, and `s` keeps the text alive until it is
// appended. The boolean is masked to 0 or 1, the only values libdbus accepts.
void appendBasic(FuzzBytes& in, DBusMessageIter* into, int type) {
    std::string s;
    const char* p = nullptr;
    dbus_int64_t i64 = static_cast<dbus_int64_t>(in.word(8));
    dbus_int32_t i32 = static_cast<dbus_int32_t>(i64);
    dbus_bool_t b = i64 & 1;
    unsigned char byte = static_cast<unsigned char>(i64);
    double d = in.number();
    switch (type) {
    case DBUS_TYPE_STRING: s = fuzzedText(in); p = s.c_str(); dbus_message_iter_append_basic(into, type, &p); break;
    case DBUS_TYPE_OBJECT_PATH: s = objectPath(in); p = s.c_str(); dbus_message_iter_append_basic(into, type, &p); break;
    case DBUS_TYPE_INT64: dbus_message_iter_append_basic(into, type, &i64); break;
    case DBUS_TYPE_INT32: dbus_message_iter_append_basic(into, type, &i32); break;
    case DBUS_TYPE_BOOLEAN: dbus_message_iter_append_basic(into, type, &b); break;
    case DBUS_TYPE_BYTE: dbus_message_iter_append_basic(into, type, &byte); break;
    default: dbus_message_iter_append_basic(into, DBUS_TYPE_DOUBLE, &d); break;
    }
}

// Indexed by a byte modulo 7 and by appendValue's kinds 0 to 6, so both places must follow a
// change in length.
constexpr int BasicTypes[] = {DBUS_TYPE_STRING, DBUS_TYPE_OBJECT_PATH, DBUS_TYPE_INT64, DBUS_TYPE_INT32,
                              DBUS_TYPE_BOOLEAN, DBUS_TYPE_BYTE, DBUS_TYPE_DOUBLE};

// A variant of a basic value, or of a variant of one.
void appendVariantOf(FuzzBytes& in, DBusMessageIter* into, bool nested) {
    const int type = BasicTypes[in.byte() % 7];
    const char signature[2] = {static_cast<char>(type), '\0'};
    DBusMessageIter inner;
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, nested ? "v" : signature, &inner);
    // The inner call picks its own type and passes false, so nesting stops at two variants.
    if (nested) appendVariantOf(in, &inner, false);
    else appendBasic(in, &inner, type);
    dbus_message_iter_close_container(into, &inner);
}

// One argument: a basic value, a variant, or an array of strings.
void appendValue(FuzzBytes& in, DBusMessageIter* into) {
    // Kinds 0 to 6 are basic values, 7 a variant, 8 a variant in a variant, 9 an array of zero to
    // two strings; byte 28 gives 8.
    const uint8_t kind = in.byte() % 10;
    if (kind < 7) {
        appendBasic(in, into, BasicTypes[kind]);
        return;
    }
    if (kind < 9) {
        appendVariantOf(in, into, kind == 8);
        return;
    }
    DBusMessageIter inner;
    dbus_message_iter_open_container(into, DBUS_TYPE_ARRAY, "s", &inner);
    for (int n = in.byte() % 3; n > 0; n--) appendBasic(in, &inner, DBUS_TYPE_STRING);
    dbus_message_iter_close_container(into, &inner);
}

}  // namespace

std::string fuzzedText(FuzzBytes& in) {
    if (in.byte() % 2) return pick(in, Words);
    std::string s(in.byte() % 24, 'a');
    // Codes 32 to 126 only, so the text is valid UTF-8 without embedded zeros, as libdbus
    // requires.
    for (char& c : s) c = static_cast<char>(' ' + in.byte() % 95);
    return s;
}

DBusMessage* fuzzedCall(FuzzBytes& in) {
    const char* member = pick(in, Members);
    const char* interface = in.byte() % 7 == 0 ? nullptr : pick(in, Interfaces);
    DBusMessage* message = dbus_message_new_method_call(nullptr, "/org/mpris/MediaPlayer2", interface, member);
    if (!message) return nullptr;
    DBusMessageIter args;
    dbus_message_iter_init_append(message, &args);
    for (int n = in.byte() % 4; n > 0; n--) appendValue(in, &args);
    // An unsent message has serial 0, which a reply cannot refer to. The caller must unref the
    // message.
    dbus_message_set_serial(message, 1);
    return message;
}
