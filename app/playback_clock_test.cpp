#include "app/playback_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "app/player.h"
#include "testkit/fake_platform.h"

namespace {

TEST(PlaybackClock, CountsOnlyWhilePlaying) {
    PlaybackClock clock;
    resetClock(clock, 1000);
    clockTick(clock, Playing, 1059);
    EXPECT_EQ(elapsedSeconds(clock), 59);
    // The last Playing time stays 1059, so the 41 seconds stopped are not counted.
    clockTick(clock, Stopped, 1100);
    EXPECT_EQ(elapsedSeconds(clock), 59);
}

TEST(PlaybackClock, PauseThenPlayContinuesFromShownTime) {
    PlaybackClock clock;
    resetClock(clock, 1000);
    clockTick(clock, Playing, 1010);
    clockPause(clock, 1010);
    for (int64_t t = 1011; t <= 1050; ++t) clockTick(clock, Paused, t);
    EXPECT_EQ(elapsedSeconds(clock), 10);
    clockPlay(clock);
    clockTick(clock, Playing, 1050);
    EXPECT_EQ(elapsedSeconds(clock), 10);
    clockTick(clock, Playing, 1053);
    EXPECT_EQ(elapsedSeconds(clock), 13);
}

TEST(PlaybackClock, SecondPauseDiscountsOnlyTimeSinceIt) {
    PlaybackClock clock;
    resetClock(clock, 0);
    clockTick(clock, Playing, 10);
    clockPause(clock, 10);
    clockTick(clock, Paused, 20);
    clockPause(clock, 20);  // a second Pause restarts the discounted interval
    clockTick(clock, Paused, 30);
    // Only 30 - 20 = 10 is discounted, which moves the start from 0 to 10.
    clockPlay(clock);
    clockTick(clock, Playing, 30);
    EXPECT_EQ(elapsedSeconds(clock), 20);  // jumped forward by the 10 s between the pauses
}

TEST(PlaybackClock, PlayWithoutPauseChangesNothing) {
    PlaybackClock clock;
    resetClock(clock, 5);
    clockPlay(clock);
    EXPECT_EQ(clock.startTime, 5);
    EXPECT_EQ(clock.pauseStart, -1);
    EXPECT_EQ(clock.pauseNow, -1);
}

// The player's clock reads the platform's monotonic source alone: with that
// standing still, the calendar clock stepping on a second shows nothing
// played; the monotonic source moving 5 s shows 5 s.
TEST(PlaybackClock, PlayerReadsTheMonotonicSourceNotTheCalendar) {
    fake::reset();
    fake::state().monotonicClockSeconds = 500;
    Player player;
    resetClock(player.clock, player.currentTime());
    const std::time_t calendarStart = std::time(nullptr);
    while (std::time(nullptr) == calendarStart) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    clockTick(player.clock, Playing, player.currentTime());
    EXPECT_EQ(elapsedSeconds(player.clock), 0);
    fake::state().monotonicClockSeconds = 505;
    clockTick(player.clock, Playing, player.currentTime());
    EXPECT_EQ(elapsedSeconds(player.clock), 5);
}

}  // namespace
