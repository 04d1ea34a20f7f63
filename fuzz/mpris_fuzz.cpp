// The media controls' handlers of the session bus's calls (Linux): any
// process on the bus can call them. Each input is a published state, a
// position, then calls built from the bytes: every method and property of
// the object (and names it does not have), arguments of any type and value,
// track ids stale and hostile, positions NaN, infinite and huge. A call the
// handlers take must be answered exactly once, one they leave unanswered,
// and the requests they hand the player must hold values it can take.
#include <dbus/dbus.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/mpris_fuzz_calls.h"
#include "platform/linux_mpris_bus.h"

namespace {

using namespace platform;
using namespace platform::linux_layer;

// What the handlers asked of the player, checked as the player would take it.
void onRequest(MediaRequest request, double value) {
    switch (request) {
    case MediaRequest::SetVolume:
        if (std::isnan(value)) std::abort();
        break;
    case MediaRequest::Seek:
    case MediaRequest::SetPosition:
        if (!std::isfinite(value)) std::abort();
        break;
    case MediaRequest::SetLoop:
        if (value != 0 && value != 1 && value != 2) std::abort();
        break;
    case MediaRequest::SetShuffle:
        if (value != 0 && value != 1) std::abort();
        break;
    default: break;
    }
}

int64_t position = 0;
int64_t fuzzedPosition() { return position; }

MediaStatus statusFrom(FuzzBytes& in, std::string& title, std::string& artist, std::string& art) {
    MediaStatus s;
    s.playback = static_cast<MediaPlayback>(in.byte() % 3);
    s.track = static_cast<int32_t>(in.word(4));
    title = fuzzedText(in);
    artist = fuzzedText(in);
    art = fuzzedText(in);
    s.title = title.c_str();
    s.artist = artist.c_str();
    s.artUrl = art.c_str();
    s.lengthMicroseconds = static_cast<int64_t>(in.word(8));
    s.positionMicroseconds = static_cast<int64_t>(in.word(8));
    s.volume = in.number();
    s.loop = static_cast<MediaLoop>(in.byte() % 3);
    s.shuffle = in.byte() & 1;
    s.canPlay = in.byte() & 1;
    s.canSeek = in.byte() & 1;
    s.jumps = static_cast<uint32_t>(in.word(4));
    return s;
}

// Publishes `status` and builds the announcements of what changed, as a
// connected bus would send them: PropertiesChanged and Seeked.
void publish(MediaBus& bus, const MediaStatus& status) {
    const char* names[MaxChangedProperties];
    const int count = changedProperties(bus.state, status, names);
    publishOnBus(bus, status);
    const uint32_t before = bus.sent;
    if (count > 0) announceProperties(bus, names, count);
    announceSeek(bus, status.positionMicroseconds);
    if (bus.sent - before != (count > 0 ? 2u : 1u)) std::abort();
}

// One call: a call the handlers take is answered exactly once, one they
// leave is not answered.
void call(MediaBus& bus, FuzzBytes& in) {
    DBusMessage* message = fuzzedCall(in);
    if (!message) return;
    const uint32_t before = bus.sent;
    const DBusHandlerResult result = onMediaMessage(bus, message);
    const uint32_t answers = bus.sent - before;
    if (result == DBUS_HANDLER_RESULT_HANDLED ? answers != 1 : answers != 0) std::abort();
    dbus_message_unref(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in{data, size};
    MediaBus bus;
    bus.handler = onRequest;
    bus.identity = "Quorrel #1";
    bus.desktopEntry = "org.quorrel.quorrel";
    std::string title, artist, art;
    // No position source at all, or one answering anything.
    position = static_cast<int64_t>(in.word(8));
    bus.position = in.byte() % 2 ? fuzzedPosition : nullptr;
    publish(bus, statusFrom(in, title, artist, art));
    while (in.size > 0) {
        if (in.byte() % 8 == 0) publish(bus, statusFrom(in, title, artist, art));
        call(bus, in);
    }
    return 0;
}
