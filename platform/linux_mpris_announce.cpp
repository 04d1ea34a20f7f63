// Telling the desktop what changed: PropertiesChanged for the player
// interface's properties, Seeked for a jump of the position.
#include "platform/linux_dbus_values.h"
#include "platform/linux_mpris_properties.h"

namespace platform::linux_layer {

void announceProperties(MediaBus& bus, const char* const* names, int count) {
    DBusMessage* signal = dbus_message_new_signal(MprisObjectPath, PropertiesInterface, "PropertiesChanged");
    if (!signal) return;
    DBusMessageIter out, dict, invalidated;
    dbus_message_iter_init_append(signal, &out);
    const char* interface = MprisPlayerInterface;
    dbus_message_iter_append_basic(&out, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &dict);
    for (int i = 0; i < count; i++) {
        const MprisProperty* p = findProperty(MprisPlayerInterface, names[i]);
        appendEntry(&dict, names[i], [&](DBusMessageIter* e) { p->write(e, bus); });
    }
    dbus_message_iter_close_container(&out, &dict);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "s", &invalidated);
    dbus_message_iter_close_container(&out, &invalidated);
    sendOnBus(bus, signal);
}

void announceSeek(MediaBus& bus, int64_t position) {
    DBusMessage* signal = dbus_message_new_signal(MprisObjectPath, MprisPlayerInterface, "Seeked");
    if (!signal) return;
    const dbus_int64_t p = position;
    dbus_message_append_args(signal, DBUS_TYPE_INT64, &p, DBUS_TYPE_INVALID);
    sendOnBus(bus, signal);
}

void publishOnBus(MediaBus& bus, const MediaStatus& status) {
    PublishedMedia& s = bus.state;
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
    if (count > 0) announceProperties(bus, changed, count);
    // The position moves on by itself while playing and is read when wanted;
    // a jump is announced.
    if (jumped) announceSeek(bus, s.positionMicroseconds);
    if (count > 0 || jumped) dbus_connection_read_write(bus.connection, 0);
}

}  // namespace platform::linux_layer
