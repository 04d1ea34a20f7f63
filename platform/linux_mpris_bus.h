// The media controls' record on Linux, shared by the files that serve the
// MPRIS 2 interfaces (linux_mpris_*.cpp) and the one that keeps the
// connection (linux_media_controls.cpp), which owns it and hands it to each.
#pragma once

#include <dbus/dbus.h>

#include <cstdint>
#include <string>

#include "platform/linux_bus_name.h"
#include "platform/linux_screen_saver_hold.h"
#include "platform/platform.h"

namespace platform::linux_layer {

constexpr const char* MprisObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* MprisRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* MprisPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";

// The published state, with its strings copied.
struct PublishedMedia {
    MediaPlayback playback = MediaPlayback::Stopped;
    int32_t track = 0;
    std::string title;
    std::string artist;
    int64_t lengthMicroseconds = 0;
    int64_t positionMicroseconds = 0;
    double volume = 0;
    std::string artUrl;
    MediaLoop loop = MediaLoop::Playlist;
    bool shuffle = false;
    bool canPlay = true;
    bool canSeek = true;
    uint32_t jumps = 0;
};

struct MediaBus {
    // Null while the media controls are not running; the handlers then
    // build their answers and drop them.
    DBusConnection* connection = nullptr;
    BusNameRequest name;
    // The window's hold on the desktop's screen saver rides on the same
    // connection.
    ScreenSaverHold screenSaver;
    MediaRequestHandler handler = nullptr;
    MediaPositionSource position = nullptr;  // null: the position last published
    std::string identity;
    std::string desktopEntry;
    PublishedMedia state;
    uint32_t sent = 0;  // messages handed to send, queued or dropped
};

// Queues `message` on the bus and drops the reference; a bus that does not
// read may hold only so much, beyond which messages are dropped. Null does
// nothing.
void sendOnBus(MediaBus& bus, DBusMessage* message);
void replyError(MediaBus& bus, DBusMessage* call, const char* name, const char* text);
// Hands a request to the player's handler.
void requestOfPlayer(const MediaBus& bus, MediaRequest request, double value = 0);

// The track id of tune `track`, and its number counted from 1.
std::string trackPath(int32_t track);
int32_t trackNumber(int32_t track);
// The position now: the player's answer, or the last one published.
int64_t positionNow(const MediaBus& bus);
// The names of the repeat choices, and the choice a name stands for (false
// for a name that is none of them).
const char* loopName(MediaLoop loop);
bool loopNamed(const char* name, MediaLoop* loop);

// Every call on the media controls' object: the interfaces' methods, their
// properties (org.freedesktop.DBus.Properties) and the introspection.
DBusHandlerResult onMediaMessage(MediaBus& bus, DBusMessage* message);
DBusHandlerResult onPropertiesCall(MediaBus& bus, DBusMessage* call, const char* member);

// The introspection data of the object.
extern const char mprisIntrospection[];

// PropertiesChanged for the named properties of the player interface, and
// Seeked with a position.
void announceProperties(MediaBus& bus, const char* const* names, int count);
void announceSeek(MediaBus& bus, int64_t position);

// The player interface's properties that differ between what was published
// and `status`, into `names` (room for MaxChangedProperties); their count.
constexpr int MaxChangedProperties = 7;
int changedProperties(const PublishedMedia& before, const MediaStatus& status, const char** names);

// Makes `status` the published state and announces what changed.
void publishOnBus(MediaBus& bus, const MediaStatus& status);

}  // namespace platform::linux_layer
