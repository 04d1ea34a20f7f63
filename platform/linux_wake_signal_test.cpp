#include "platform/linux_wake_signal.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <thread>

namespace {

using namespace platform::linux_layer;

// A limit for the waits below, which only a broken wake reaches: the
// checks tell a wake from this limit by poll's answer, not by the time.
constexpr int LimitMilliseconds = 20000;

int pollWake(int milliseconds) {
    pollfd wake{wakeSignalFd(), POLLIN, 0};
    return poll(&wake, 1, milliseconds);
}

TEST(WakeSignal, ARaiseFromAnotherThreadEndsAWaitWithoutItsLimit) {
    ASSERT_GE(wakeSignalFd(), 0);
    takeWakeSignal();
    ASSERT_EQ(pollWake(0), 0) << "reads as raised before any raise";

    std::atomic<bool> waiting{false};
    int answer = -1;
    std::thread waiter([&] {
        waiting = true;
        answer = pollWake(LimitMilliseconds);
    });
    while (!waiting) std::this_thread::yield();
    raiseWakeSignal();
    waiter.join();
    EXPECT_EQ(answer, 1) << "the wait ended by its limit (0) or failed (-1), not by the raise";
    takeWakeSignal();
}

TEST(WakeSignal, RaisesBeforeTheWaitEndItAtOnceAndOneTakeClearsThemAll) {
    takeWakeSignal();
    for (int i = 0; i < 3; ++i) raiseWakeSignal();
    EXPECT_EQ(pollWake(LimitMilliseconds), 1);
    EXPECT_EQ(pollWake(0), 1) << "a poll alone takes nothing";
    takeWakeSignal();
    EXPECT_EQ(pollWake(0), 0) << "still raised after the take";
    takeWakeSignal();  // taking again with nothing raised neither blocks nor raises
    EXPECT_EQ(pollWake(0), 0);
}

}  // namespace
