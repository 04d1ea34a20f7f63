/*
 * Turns the media controls' record into D-Bus values, one table row for each property. A reader
 * finds a row with findProperty, or walks the table for a whole interface, and calls the row's
 * writer with an iterator and the MediaBus; the writer appends a single variant there. Most
 * writers copy a field of bus.state, some give a constant, and Position goes through positionNow,
 * which may call the player. The name helpers below the writers also serve the way back, as
 * loopNamed turns a written LoopStatus into a MediaLoop.
 */
#include "platform/linux_mpris_properties.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/linux_dbus_values.h"

namespace platform::linux_layer {

namespace {

// A D-Bus object path takes only letters, digits and underscores between its slashes, so what
// follows the prefix must be a plain number without a sign.
constexpr const char* TrackPathPrefix = "/org/quorrel/track/";

// A value outside the three also leaves the switch and is told as "Stopped", so the result is
// never null.
const char* playbackName(MediaPlayback playback) {
    switch (playback) {
    case MediaPlayback::Playing: return "Playing";
    case MediaPlayback::Paused: return "Paused";
    case MediaPlayback::Stopped: break;
    }
    return "Stopped";
}

// The tune's metadata. A key with nothing to say (no title, no artist, no
// picture, no known length) is left out rather than sent empty.
void appendMetadataVariant(DBusMessageIter* into, const MediaBus& bus) {
    const PublishedMedia& s = bus.state;
    DBusMessageIter variant, dict;
    // The signatures must match what is appended inside: a variant holding an array of
    // string-to-variant entries. The containers are closed in the reverse order, inner first,
    // before anything else is appended to the outer iterator.
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "a{sv}", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "{sv}", &dict);
    const std::string path = trackPath(s.track);
    appendEntry(&dict, "mpris:trackid", [&](DBusMessageIter* e) {
        // D-Bus takes strings and paths by the address of a char pointer, hence the local p. The
        // path string outlives the lambda, which runs within appendEntry.
        const char* p = path.c_str();
        appendVariant(e, DBUS_TYPE_OBJECT_PATH, &p);
    });
    if (s.lengthMicroseconds > 0)
        appendEntry(&dict, "mpris:length", [&](DBusMessageIter* e) { appendInt64Variant(e, s.lengthMicroseconds); });
    if (!s.title.empty())
        appendEntry(&dict, "xesam:title", [&](DBusMessageIter* e) { appendStringVariant(e, s.title.c_str()); });
    if (!s.artist.empty())
        appendEntry(&dict, "xesam:artist", [&](DBusMessageIter* e) { appendStringListVariant(e, s.artist.c_str()); });
    // The nine tunes are the album the player is named after.
    if (!bus.identity.empty())
        appendEntry(&dict, "xesam:album", [&](DBusMessageIter* e) { appendStringVariant(e, bus.identity.c_str()); });
    // Like the track id, the number depends on no condition, so the dictionary has at least these
    // two entries even for an empty record.
    appendEntry(&dict, "xesam:trackNumber", [&](DBusMessageIter* e) {
        const dbus_int32_t number = trackNumber(s.track);
        appendVariant(e, DBUS_TYPE_INT32, &number);
    });
    if (!s.artUrl.empty())
        appendEntry(&dict, "mpris:artUrl", [&](DBusMessageIter* e) { appendStringVariant(e, s.artUrl.c_str()); });
    dbus_message_iter_close_container(&variant, &dict);
    dbus_message_iter_close_container(into, &variant);
}

// Indexed by the value of MediaLoop: 0 is None, 1 is Track, 2 is Playlist. Reordering either the
// names or the enum alone would make loopName and loopNamed tell the wrong choice.
constexpr const char* LoopNames[] = {"None", "Track", "Playlist"};

// Writers for values that do not depend on the record; they take the MediaBus only to fit
// PropertyWriter.
void yes(DBusMessageIter* i, const MediaBus&) { appendBoolVariant(i, true); }
void no(DBusMessageIter* i, const MediaBus&) { appendBoolVariant(i, false); }
void rateOne(DBusMessageIter* i, const MediaBus&) { appendDoubleVariant(i, 1.0); }
void noStrings(DBusMessageIter* i, const MediaBus&) { appendStringListVariant(i, nullptr); }

}  // namespace

// A negative track is counted as 0, since a minus sign would make the object path invalid: -3
// gives the same path as 0.
std::string trackPath(int32_t track) { return TrackPathPrefix + std::to_string(track < 0 ? 0 : track); }

// Tracks count from 0 and the numbers told from 1, so track 8 is number 9. A negative track gives
// 1, in step with trackPath, which gives it the first track's path.
int32_t trackNumber(int32_t track) {
    // The last int32 has no number after it: it keeps its own.
    if (track < 0) return 1;
    // The comparison comes before the addition because signed overflow is undefined in C++.
    return track < INT32_MAX ? track + 1 : INT32_MAX;
}

// A position source, when set, wins over the published position and is called anew each time; the
// record is not updated with its answer.
int64_t positionNow(const MediaBus& bus) { return bus.position ? bus.position() : bus.state.positionMicroseconds; }

const char* loopName(MediaLoop loop) {
    const int i = static_cast<int>(loop);
    // A value outside the table is told as "Playlist" instead of reading past the array.
    return i >= 0 && i < static_cast<int>(std::size(LoopNames)) ? LoopNames[i] : LoopNames[2];
}

// The match is exact, including case: "Track" gives MediaLoop::Track, "track" gives false. On
// false *loop keeps what it held. The name must not be null, as strcmp reads it.
bool loopNamed(const char* name, MediaLoop* loop) {
    for (int i = 0; i < static_cast<int>(std::size(LoopNames)); i++) {
        if (std::strcmp(name, LoopNames[i]) != 0) continue;
        *loop = static_cast<MediaLoop>(i);
        return true;
    }
    return false;
}

// A row added here is at once readable through Get and GetAll. Being writable is decided
// elsewhere, by the names setProperty lets through. The lambdas capture nothing, which is what
// lets them convert to the plain function pointer of PropertyWriter.
const MprisProperty mprisProperties[] = {
    {MprisRootInterface, "CanQuit", yes},
    {MprisRootInterface, "CanRaise", yes},
    {MprisRootInterface, "HasTrackList", no},
    {MprisRootInterface, "Identity", [](DBusMessageIter* i, const MediaBus& b) { appendStringVariant(i, b.identity.c_str()); }},
    {MprisRootInterface, "DesktopEntry",
     [](DBusMessageIter* i, const MediaBus& b) { appendStringVariant(i, b.desktopEntry.c_str()); }},
    {MprisRootInterface, "SupportedUriSchemes", noStrings},
    {MprisRootInterface, "SupportedMimeTypes", noStrings},
    {MprisPlayerInterface, "PlaybackStatus",
     [](DBusMessageIter* i, const MediaBus& b) { appendStringVariant(i, playbackName(b.state.playback)); }},
    {MprisPlayerInterface, "LoopStatus",
     [](DBusMessageIter* i, const MediaBus& b) { appendStringVariant(i, loopName(b.state.loop)); }},
    {MprisPlayerInterface, "Shuffle", [](DBusMessageIter* i, const MediaBus& b) { appendBoolVariant(i, b.state.shuffle); }},
    {MprisPlayerInterface, "Rate", rateOne},
    {MprisPlayerInterface, "MinimumRate", rateOne},
    {MprisPlayerInterface, "MaximumRate", rateOne},
    {MprisPlayerInterface, "Metadata", appendMetadataVariant},
    {MprisPlayerInterface, "Volume", [](DBusMessageIter* i, const MediaBus& b) { appendDoubleVariant(i, b.state.volume); }},
    {MprisPlayerInterface, "Position",
     [](DBusMessageIter* i, const MediaBus& b) { appendInt64Variant(i, positionNow(b)); }},
    {MprisPlayerInterface, "CanGoNext", yes},
    {MprisPlayerInterface, "CanGoPrevious", yes},
    {MprisPlayerInterface, "CanPlay", [](DBusMessageIter* i, const MediaBus& b) { appendBoolVariant(i, b.state.canPlay); }},
    {MprisPlayerInterface, "CanPause", yes},
    {MprisPlayerInterface, "CanSeek", [](DBusMessageIter* i, const MediaBus& b) { appendBoolVariant(i, b.state.canSeek); }},
    {MprisPlayerInterface, "CanControl", yes},
};
// The header declares the array without a size, so other files cannot take std::size of it and
// need this count.
const int mprisPropertyCount = static_cast<int>(std::size(mprisProperties));

// Both names must match, so a player property asked for under the root interface is not found. The
// pointer goes into the static table: it stays valid and is not the caller's to free.
const MprisProperty* findProperty(const char* interface, const char* name) {
    for (const MprisProperty& p : mprisProperties)
        if (std::strcmp(p.interface, interface) == 0 && std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
}

// Lets a failed findProperty be told apart: a wrong property on a known interface, or an interface
// not offered at all.
bool knownInterface(const char* interface) {
    return std::strcmp(interface, MprisRootInterface) == 0 || std::strcmp(interface, MprisPlayerInterface) == 0;
}

}  // namespace platform::linux_layer
