/*
 * Checks the media controls without a desktop: Properties calls are built by hand and given
 * straight to onMediaMessage. What comes out is seen in two ways, through the requests that record
 * collects as the bus's handler and through bus.sent, which counts the answers. The file-level
 * variables are shared by the tests, so the fixture empties the requests and the count of position
 * reads before each one. The plain tests at the end call the naming helpers and changedProperties
 * directly, without a message.
 */
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/linux_mpris_bus.h"

namespace {

using namespace platform;
using namespace platform::linux_layer;

// What the handler was given in one call, kept as it came so that the tests can compare both
// parts.
struct Request {
    MediaRequest request;
    double value;
};
std::vector<Request> requests;
void record(MediaRequest request, double value) { requests.push_back({request, value}); }

// The answer askedPosition gives and how often it was asked. SetUp resets only the count, so a
// test sets the answer it needs.
int64_t positionSaid = 0;
int positionAsked = 0;
int64_t askedPosition() {
    positionAsked++;
    return positionSaid;
}

// A Properties call with its arguments as dbus-send would give them.
DBusMessage* propertiesCall(const char* member, const char* property, int type, const void* value) {
    DBusMessage* m = dbus_message_new_method_call(nullptr, MprisObjectPath, PropertiesInterface, member);
    // A reply names its call by this serial, and zero is not a valid one there.
    dbus_message_set_serial(m, 1);  // as the bus numbers what it delivers
    DBusMessageIter args, variant;
    dbus_message_iter_init_append(m, &args);
    // Strings are appended by the address of a char pointer, so the name needs a variable of its
    // own.
    const char* interface = MprisPlayerInterface;
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &property);
    // Without a value the message ends after the name: the form of Get and GetAll, and for Set a
    // call that must be refused.
    if (value) {
        // The code of a basic type is also its signature letter, so one character and the ending
        // zero describe the variant's content.
        const char signature[2] = {static_cast<char>(type), '\0'};
        dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, signature, &variant);
        dbus_message_iter_append_basic(&variant, type, value);
        dbus_message_iter_close_container(&args, &variant);
    }
    return m;
}

// GoogleTest makes a new fixture for each test, so no test sees the MediaBus another has changed.
class MprisHandlers : public ::testing::Test {
protected:
    MediaBus bus;
    void SetUp() override {
        requests.clear();
        positionAsked = 0;
        bus.handler = record;
    }
    // Handles the call and gives the requests it made; each call is answered once.
    std::vector<Request> handle(DBusMessage* call) {
        // Cleared again here, so that the result holds this call's requests alone when a test
        // makes several.
        requests.clear();
        const uint32_t sent = bus.sent;
        EXPECT_EQ(onMediaMessage(bus, call), DBUS_HANDLER_RESULT_HANDLED);
        // Errors count as well as replies. sendOnBus counts a message before it looks at the
        // connection, so this holds even with nowhere to send it.
        EXPECT_EQ(bus.sent, sent + 1);
        // Releases the test's reference: the message handed to handle is used up and cannot be
        // passed again.
        dbus_message_unref(call);
        return requests;
    }
};

// Writable are the volume (a number), the repeat choice (one of its three
// names) and the shuffle (a boolean); any other type or value makes no
// request.
TEST_F(MprisHandlers, WritesOfTheRightTypeAndValueMakeTheirRequests) {
    const char* track = "Track";
    const char* none = "None";
    const char* playlist = "Playlist";
    // Differs from the right name only in its case, which is enough to be refused.
    const char* wrong = "track";
    const char* on = "On";
    const dbus_bool_t yes = TRUE, no = FALSE;
    const double quarter = 0.25, nan = std::nan("");
    const dbus_int32_t one = 1;
    // The request and number are compared only where requested is true; in the other rows they
    // just fill the place.
    struct Case {
        const char* property;
        int type;
        const void* value;
        bool requested;
        MediaRequest request;
        double number;
    } cases[] = {
        {"LoopStatus", DBUS_TYPE_STRING, &track, true, MediaRequest::SetLoop, 1},
        {"LoopStatus", DBUS_TYPE_STRING, &none, true, MediaRequest::SetLoop, 0},
        {"LoopStatus", DBUS_TYPE_STRING, &playlist, true, MediaRequest::SetLoop, 2},
        {"LoopStatus", DBUS_TYPE_STRING, &wrong, false, MediaRequest::SetLoop, 0},
        {"LoopStatus", DBUS_TYPE_INT32, &one, false, MediaRequest::SetLoop, 0},
        {"LoopStatus", DBUS_TYPE_STRING, nullptr, false, MediaRequest::SetLoop, 0},
        {"Shuffle", DBUS_TYPE_BOOLEAN, &yes, true, MediaRequest::SetShuffle, 1},
        {"Shuffle", DBUS_TYPE_BOOLEAN, &no, true, MediaRequest::SetShuffle, 0},
        {"Shuffle", DBUS_TYPE_STRING, &on, false, MediaRequest::SetShuffle, 0},
        {"Shuffle", DBUS_TYPE_INT32, &one, false, MediaRequest::SetShuffle, 0},
        {"Volume", DBUS_TYPE_DOUBLE, &quarter, true, MediaRequest::SetVolume, 0.25},
        {"Volume", DBUS_TYPE_DOUBLE, &nan, false, MediaRequest::SetVolume, 0},
        {"Volume", DBUS_TYPE_BOOLEAN, &yes, false, MediaRequest::SetVolume, 0},
        {"Position", DBUS_TYPE_INT64, &one, false, MediaRequest::SetVolume, 0},
        {"CanSeek", DBUS_TYPE_BOOLEAN, &yes, false, MediaRequest::SetVolume, 0},
    };
    for (const Case& c : cases) {
        const std::vector<Request> made = handle(propertiesCall("Set", c.property, c.type, c.value));
        // An assertion, not an expectation, since reading made[0] of an empty list below would be
        // undefined.
        ASSERT_EQ(made.size(), c.requested ? 1u : 0u) << c.property << " of type " << char(c.type);
        if (!c.requested) continue;
        EXPECT_EQ(made[0].request, c.request) << c.property;
        // Exact comparison is right here: 0.25 and the small whole numbers have exact doubles and
        // are passed on without arithmetic.
        EXPECT_EQ(made[0].value, c.number) << c.property;
    }
}

// Position is asked of the player at each Get and GetAll; without a source
// the last published one is told.
TEST_F(MprisHandlers, ThePositionIsAskedForAtEachRead) {
    // No source is set yet, so positionNow falls back on this published value.
    bus.state.positionMicroseconds = 5;
    EXPECT_EQ(positionNow(bus), 5);
    bus.position = askedPosition;
    positionSaid = 30000000;
    handle(propertiesCall("Get", "Position", 0, nullptr));
    EXPECT_EQ(positionAsked, 1);
    // This read asks the source as well, which is why the count is set back to zero before the
    // next call.
    EXPECT_EQ(positionNow(bus), 30000000);
    positionAsked = 0;
    // GetAll writes the whole player interface but has one Position row, so the source is asked
    // once. The name argument is there only because propertiesCall adds it, and is not read.
    handle(propertiesCall("GetAll", "ignored", 0, nullptr));
    EXPECT_EQ(positionAsked, 1);
    positionAsked = 0;
    // Reading another property must leave the player alone.
    handle(propertiesCall("Get", "Volume", 0, nullptr));
    EXPECT_EQ(positionAsked, 0);
}

// Any track the player publishes has an id and a number in range: a
// negative one is the first's.
TEST(MprisNames, TrackIdsAndNumbers) {
    // Track 8 is number 9, while the last int32 keeps its own value as number because adding one
    // would overflow. The row for -3 expects the same path and number as track 0.
    const struct {
        int32_t track;
        const char* path;
        int32_t number;
    } cases[] = {
        {0, "/org/quorrel/track/0", 1},
        {8, "/org/quorrel/track/8", 9},
        {-3, "/org/quorrel/track/0", 1},
        {INT32_MAX, "/org/quorrel/track/2147483647", INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trackPath(c.track), c.path) << c.track;
        EXPECT_EQ(trackNumber(c.track), c.number) << c.track;
    }
}

TEST(MprisNames, LoopNamesGoBothWays) {
    for (MediaLoop loop : {MediaLoop::NoRepeat, MediaLoop::Track, MediaLoop::Playlist}) {
        // Starts at a value other than the first two choices, so for those a loopNamed that
        // returned true without writing would be caught.
        MediaLoop back = MediaLoop::Playlist;
        ASSERT_TRUE(loopNamed(loopName(loop), &back)) << loopName(loop);
        EXPECT_EQ(back, loop);
    }
    EXPECT_STREQ(loopName(MediaLoop::NoRepeat), "None");
    // Holds a value that the refused names must leave as it is.
    MediaLoop kept = MediaLoop::Track;
    // Wrong case and a longer word that begins with a right name are refused: neither case folding
    // nor a prefix is enough.
    for (const char* name : {"", "none", "Playlists", "Off"}) EXPECT_FALSE(loopNamed(name, &kept)) << name;
    EXPECT_EQ(kept, MediaLoop::Track);
}

// Every property that changes is announced, each one alone.
TEST(MprisAnnouncements, EachChangeNamesItsProperty) {
    // Left at its defaults, as is each MediaStatus below. The first check, of no changes, shows
    // that the defaults of the two types agree, which the later counts rest on.
    const PublishedMedia before;
    using Change = void (*)(MediaStatus&);
    // Each row moves one field away from its default. Five of the fields are parts of Metadata, so
    // they share its name.
    const struct {
        Change change;
        const char* name;
    } cases[] = {
        {[](MediaStatus& s) { s.playback = MediaPlayback::Playing; }, "PlaybackStatus"},
        {[](MediaStatus& s) { s.track = 3; }, "Metadata"},
        {[](MediaStatus& s) { s.title = "Other"; }, "Metadata"},
        {[](MediaStatus& s) { s.artist = "Someone"; }, "Metadata"},
        {[](MediaStatus& s) { s.artUrl = "file:///icon.png"; }, "Metadata"},
        {[](MediaStatus& s) { s.lengthMicroseconds = 9; }, "Metadata"},
        {[](MediaStatus& s) { s.volume = 0.5; }, "Volume"},
        {[](MediaStatus& s) { s.loop = MediaLoop::Track; }, "LoopStatus"},
        {[](MediaStatus& s) { s.shuffle = true; }, "Shuffle"},
        {[](MediaStatus& s) { s.canPlay = false; }, "CanPlay"},
        {[](MediaStatus& s) { s.canSeek = false; }, "CanSeek"},
    };
    const char* names[MaxChangedProperties];
    MediaStatus same;
    EXPECT_EQ(changedProperties(before, same, names), 0);
    // The position runs on by itself and a jump is Seeked's: neither is a change.
    same.positionMicroseconds = 7;
    same.jumps = 2;
    EXPECT_EQ(changedProperties(before, same, names), 0);
    // A new status for each row keeps the changes apart, so that a count of one proves this field
    // alone was noticed.
    for (const auto& c : cases) {
        MediaStatus status;
        c.change(status);
        // Must stop the test on another count: with none reported, names[0] would not have been
        // filled for this row.
        ASSERT_EQ(changedProperties(before, status, names), 1) << c.name;
        EXPECT_STREQ(names[0], c.name);
    }
    // The eleven changes together name seven properties, as the five of Metadata are told once.
    // That must fill the names array exactly, so a new announced property needs
    // MaxChangedProperties raised.
    MediaStatus all;
    for (const auto& c : cases) c.change(all);
    EXPECT_EQ(changedProperties(before, all, names), MaxChangedProperties);
}

}  // namespace
