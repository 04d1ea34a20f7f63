/*
 * Runs one table of cases through both position functions against a fake sound library. Each case
 * resets the shared fakes, loads a tune or leaves the player empty, sets the library's answer,
 * then compares seconds, calls made and microseconds.
 */
#include "app/playing_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_player.h"

namespace {

// The handle the fake gives the loaded tune, 4097 in decimal as the expected call texts show it.
constexpr SoundHandle Music = 0x1001;

// The position the sound library answers for the tune loaded, or none.
TEST(PlayingPosition, IsTheSoundLibrarysPlayingPositionOfTheTune) {
    struct Case {
        std::string name;
        bool loaded;
        double libraryAnswers;
        double seconds;
        int64_t microseconds;
        std::vector<std::string> calls;
    };
    // A library answer of -1 must come out as 0, and 1.0000004 s, being 1000000.4 microseconds, as
    // 1000000.
    const std::vector<Case> cases = {
        {"playing", true, 12.5, 12.5, 12500000, {"BASS_ChannelGetPositionSeconds(4097)"}},
        {"at the start", true, 0, 0, 0, {"BASS_ChannelGetPositionSeconds(4097)"}},
        {"no such channel", true, -1, 0, 0, {"BASS_ChannelGetPositionSeconds(4097)"}},
        {"a fraction of a microsecond", true, 1.0000004, 1.0000004, 1000000, {"BASS_ChannelGetPositionSeconds(4097)"}},
        {"nothing loaded", false, 12.5, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFakesAndSharedState();
        Player player;
        std::vector<uint8_t> tune(16, 1);
        if (c.loaded) {
            player.music.init();
            player.music.load(tune.data(), MusicPlayer::Module, static_cast<uint32_t>(tune.size()));
            ASSERT_EQ(player.music.music, Music);
        }
        // Loading records calls of its own, which would otherwise mix with those of the position
        // read.
        fake::sound().calls.clear();
        fake::sound().positionSeconds = c.libraryAnswers;
        EXPECT_EQ(tunePlayingSeconds(player), c.seconds);
        std::vector<std::string> calls;
        for (const fake::SoundCall& call : fake::sound().calls) calls.push_back(call.text());
        EXPECT_EQ(calls, c.calls);
        fake::sound().calls.clear();
        EXPECT_EQ(playingPositionMicroseconds(player), c.microseconds);
    }
    resetFakesAndSharedState();
}

}  // namespace
