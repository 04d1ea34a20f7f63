// Telling the desktop what changed: PropertiesChanged for the player
// interface's properties, Seeked for a jump of the position.
#include "platform/linux_dbus_values.h"
#include "platform/linux_mpris_properties.h"

namespace platform::linux_layer {

// Compares a new media status with the copy last published and signals the differences on the
// session bus. publishOnBus leads: it lists the changed names against the old copy, brings the
// copy up to date, and only then has the signals built, since the property writers get the bus
// record and not the new status. The copy is updated even without a connection; only the signals
// are left out. Each finished signal goes to sendOnBus, which also drops its reference.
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

namespace {

// A null string counts as empty, so a null title does not differ from a published "".
const char* text(const char* s) { return s ? s : ""; }

// The tune's details go out together as Metadata, so a change in any one of them, even the length
// alone, counts.
bool tuneDiffers(const PublishedMedia& s, const MediaStatus& status) {
    return status.track != s.track || s.title != text(status.title) || s.artist != text(status.artist) ||
           s.artUrl != text(status.artUrl) || status.lengthMicroseconds != s.lengthMicroseconds;
}

}  // namespace

// Adds at most one name per test, seven in all, which is the room MaxChangedProperties promises;
// another test here needs that constant raised. The position is left out on purpose of this list:
// only a jump announces it.
int changedProperties(const PublishedMedia& s, const MediaStatus& status, const char** names) {
    int count = 0;
    if (status.playback != s.playback) names[count++] = "PlaybackStatus";
    if (tuneDiffers(s, status)) names[count++] = "Metadata";
    if (status.volume != s.volume) names[count++] = "Volume";
    if (status.loop != s.loop) names[count++] = "LoopStatus";
    if (status.shuffle != s.shuffle) names[count++] = "Shuffle";
    if (status.canPlay != s.canPlay) names[count++] = "CanPlay";
    if (status.canSeek != s.canSeek) names[count++] = "CanSeek";
    return count;
}

void publishOnBus(MediaBus& bus, const MediaStatus& status) {
    PublishedMedia& s = bus.state;
    const char* changed[MaxChangedProperties];
    // Both comparisons must run before the copy below is overwritten, or nothing would seem
    // changed.
    const int count = changedProperties(s, status, changed);
    const bool tuneChanged = tuneDiffers(s, status);
    // A seek, a change of tune, a stop's rewind.
    const bool jumped = status.jumps != s.jumps;
    // The strings are copied only when they change: a frame allocates nothing.
    if (tuneChanged) {
        s.track = status.track;
        s.title = text(status.title);
        s.artist = text(status.artist);
        s.artUrl = text(status.artUrl);
        s.lengthMicroseconds = status.lengthMicroseconds;
    }
    s.playback = status.playback;
    s.volume = status.volume;
    s.positionMicroseconds = status.positionMicroseconds;
    s.loop = status.loop;
    s.shuffle = status.shuffle;
    s.canPlay = status.canPlay;
    s.canSeek = status.canSeek;
    s.jumps = status.jumps;
    // The copy is complete by now, and what follows only sends.
    if (!bus.connection) return;

    if (count > 0) announceProperties(bus, changed, count);
    // The position moves on by itself while playing and is read when wanted;
    // a jump is announced.
    if (jumped) announceSeek(bus, s.positionMicroseconds);
    // Writes what the socket takes now, with a timeout of 0 so that the caller is not held up;
    // skipped when no signal was made.
    if (count > 0 || jumped) dbus_connection_read_write(bus.connection, 0);
}

}  // namespace platform::linux_layer
