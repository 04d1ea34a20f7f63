#include "audio/playing_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t Rate = 1000;  // a frame a millisecond
constexpr uint64_t Block = 100;

// The frame heard, from what was handed on, the last note of what was
// queued and how long ago it was taken.
TEST(PlayingClock, TheFrameHeardFollowsTheLastNoteAtTheOutputsRate) {
    struct Case {
        std::string name;
        uint64_t handedOn;
        bool noted;
        uint64_t queued;
        bool advancing;
        int64_t millisecondsSince;
        uint64_t heard;
    };
    const std::vector<Case> cases = {
        {"nothing handed on", 0, false, 0, false, 0, 0},
        {"handed on, never noted", 3 * Block, false, 0, false, 50, 0},
        {"three blocks queued", 3 * Block, true, 3 * Block, true, 0, 0},
        {"a block's time later", 3 * Block, true, 3 * Block, true, 100, Block},
        {"halfway into a block", 3 * Block, true, 2 * Block, true, 50, Block + 50},
        {"not advancing", 3 * Block, true, 2 * Block, false, 80, Block},
        {"never past what was handed on", 3 * Block, true, Block, true, 1000, 3 * Block},
        {"nothing queued", 3 * Block, true, 0, true, 0, 3 * Block},
        {"more queued than handed on", Block, true, 5 * Block, true, 0, 0},
    };
    const Clock::time_point at = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayingClock clock(Rate);
        handOnFrames(clock, c.handedOn);
        if (c.noted) noteQueued(clock, c.queued, at, c.advancing);
        const OutputPosition position = playingPosition(clock, at + std::chrono::milliseconds(c.millisecondsSince));
        EXPECT_EQ(position.handedOn, c.handedOn);
        EXPECT_EQ(position.heard, c.heard);
    }
}

// A block handed on after the note moves the end, not the frame heard.
TEST(PlayingClock, ABlockHandedOnAfterTheNoteIsHeardLater) {
    PlayingClock clock(Rate);
    handOnFrames(clock, 2 * Block);
    const Clock::time_point at = Clock::now();
    noteQueued(clock, Block, at, true);
    handOnFrames(clock, Block);
    const OutputPosition position = playingPosition(clock, at + std::chrono::milliseconds(30));
    EXPECT_EQ(position.handedOn, 3 * Block);
    EXPECT_EQ(position.heard, Block + 30);
}

// A note that puts the frame heard back: what was answered holds until the
// clock catches up with it.
TEST(PlayingClock, TheFrameHeardNeverGoesBack) {
    PlayingClock clock(Rate);
    handOnFrames(clock, 3 * Block);
    const Clock::time_point at = Clock::now();
    noteQueued(clock, 2 * Block, at, true);
    EXPECT_EQ(playingPosition(clock, at + std::chrono::milliseconds(50)).heard, Block + 50);
    noteQueued(clock, 2 * Block - 20, at + std::chrono::milliseconds(50), true);
    EXPECT_EQ(playingPosition(clock, at + std::chrono::milliseconds(60)).heard, Block + 50);
    EXPECT_EQ(playingPosition(clock, at + std::chrono::milliseconds(100)).heard, Block + 70);
}

}  // namespace
