#include "app/seek.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "testkit/test_player.h"

namespace {

constexpr SoundHandle Music = 0x1001;
constexpr double TuneSeconds = 90;

// A tune of 90 s loaded and playing, its end sync registered, the clock
// showing 0:20.
class Seeking : public ::testing::Test {
protected:
    Player player;
    std::vector<uint8_t> tune = std::vector<uint8_t>(16, 1);

    void SetUp() override {
        resetFakesAndSharedState();
        fake::sound().lengthSeconds = TuneSeconds;
        player.currentTime = testTime;
        player.music.init();
        player.music.load(tune.data(), MusicPlayer::Module, static_cast<uint32_t>(tune.size()));
        registerEndSync(player);
        resetClock(player.clock, testNow);
        player.playState = Playing;
        testNow += 20;
        clockTick(player.clock, player.playState, testNow);
        fake::sound().calls.clear();
    }
    void TearDown() override { resetFakesAndSharedState(); }

    // The positions the music was moved to, in milliseconds.
    std::vector<int64_t> positionsSet() const {
        std::vector<int64_t> at;
        for (const fake::SoundCall& c : fake::sound().calls)
            if (c.name == "BASS_ChannelSetPositionSeconds" && c.args.at(0) == Music) at.push_back(c.args.at(1));
        return at;
    }
};

// Forward, back and before the start, through the mailbox as the keys and the
// media controls post it: the music goes to the time shown plus the distance
// (never before 0) and the display shows that time at once, then runs on from
// there.
TEST_F(Seeking, TheMusicAndTheClockMoveByTheDistanceSought) {
    struct Case {
        const char* name;
        int32_t distance;
        int shown;  // seconds shown after the seek
    } cases[] = {
        {"forward", 5, 25}, {"back", -5, 15}, {"before the start", -60, 0}, {"to just before the end", 69, 89},
    };
    const PlaybackClock atTwenty = player.clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.clock = atTwenty;
        fake::sound().calls.clear();
        postCommand(commandMailbox, Seek, c.distance);
        performPendingCommand(player);
        EXPECT_EQ(positionsSet(), std::vector<int64_t>{c.shown * 1000});
        EXPECT_EQ(elapsedSeconds(player.clock), c.shown);
        EXPECT_EQ(player.jumps, 1u);
        player.jumps = 0;
        clockTick(player.clock, player.playState, testNow + 3);
        EXPECT_EQ(elapsedSeconds(player.clock), c.shown + 3);
        EXPECT_EQ(takeCommand(commandMailbox), NoCommand);
    }
}

// SeekTo goes to a time from the start, with the same rules.
TEST_F(Seeking, SeekToGoesToATimeFromTheStart) {
    for (const auto& [to, shown] : {std::pair{30, 30}, {5, 5}, {0, 0}, {-3, 0}}) {
        postCommand(commandMailbox, SeekTo, to);
        performPendingCommand(player);
        EXPECT_EQ(elapsedSeconds(player.clock), shown) << to;
        EXPECT_EQ(positionsSet().back(), shown * 1000) << to;
    }
    postCommand(commandMailbox, SeekTo, 90);
    performPendingCommand(player);
    EXPECT_EQ(takeCommand(commandMailbox), TuneEnd);
}

// While paused the display stands at the time sought, and Play runs on from
// it with the pause left out, as its other rules say.
TEST_F(Seeking, APausedSeekKeepsThePauseRules) {
    postCommand(commandMailbox, Pause);
    performPendingCommand(player);
    testNow += 10;
    clockTick(player.clock, player.playState, testNow);
    postCommand(commandMailbox, Seek, 30);
    performPendingCommand(player);
    EXPECT_EQ(elapsedSeconds(player.clock), 50);
    postCommand(commandMailbox, Play);
    performPendingCommand(player);
    testNow += 2;
    clockTick(player.clock, player.playState, testNow);
    EXPECT_EQ(elapsedSeconds(player.clock), 52);
}

// At or past the end it is the tune's end: the next tune once, however many
// seeks and end syncs end the same tune, and the music is not moved.
TEST_F(Seeking, PastTheEndIsTheNextTuneOnce) {
    postCommand(commandMailbox, Seek, 70);
    postCommand(commandMailbox, Seek, 500);
    performPendingCommand(player);
    performPendingCommand(player);
    ASSERT_TRUE(fake::fireEndSync());
    EXPECT_TRUE(positionsSet().empty());
    EXPECT_EQ(player.jumps, 0u);
    EXPECT_EQ(takeCommand(commandMailbox), TuneEnd);
    EXPECT_EQ(takeCommand(commandMailbox), NoCommand);
}

// Without music (a tune that could not be extracted) nothing moves.
TEST_F(Seeking, WithoutMusicNothingMoves) {
    fake::sound().lengthSeconds = 0;
    player.music.music = 0;
    seekBy(player, 5);
    EXPECT_EQ(elapsedSeconds(player.clock), 20);
    EXPECT_EQ(takeCommand(commandMailbox), NoCommand);
}

}  // namespace
