/*
 * Drives the key repeat with made-up times, so no test sleeps or reads a clock. The first test
 * plays tables of presses, releases and looks against a fresh KeyRepeat each; the second follows
 * the wait that millisecondsToKeyRepeat reports through a press, a late repeat and a release.
 */
#include "platform/linux_key_repeat.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// One step of a timeline: at `at`, press, release or look for a repeat.
enum class Step { Press, PressNoRepeat, Release, Look };

// A Look ignores `key`, and the other steps ignore `repeatExpected`.
struct Event {
    Step step;
    int64_t at;
    uint32_t key;
    bool repeatExpected;  // Look: whether the key repeats then
};

struct Case {
    const char* name;
    int32_t rate;
    int32_t delay;
    std::vector<Event> timeline;
};

TEST(KeyRepeat, Timelines) {
    // At rate 25 the interval is 40 ms, hence looks at 639 and 640 after a first repeat at 600. In
    // the case of the new press, key 31 goes down at 90 with a delay of 100: the look at 150 finds
    // nothing, though key 30 would have been due at 100, and the one at 190 finds the repeat.
    const Case cases[] = {
        {"not before the delay", 25, 600, {{Step::Press, 0, 30, false}, {Step::Look, 599, 0, false},
                                            {Step::Look, 600, 0, true}, {Step::Look, 601, 0, false}}},
        {"at the rate after it", 25, 600, {{Step::Press, 0, 30, false}, {Step::Look, 600, 0, true},
                                            {Step::Look, 639, 0, false}, {Step::Look, 640, 0, true},
                                            {Step::Look, 680, 0, true}}},
        {"late looks get one repeat, not a burst", 25, 600,
         {{Step::Press, 0, 30, false}, {Step::Look, 2000, 0, true}, {Step::Look, 2000, 0, false},
          {Step::Look, 2039, 0, false}, {Step::Look, 2040, 0, true}}},
        {"a release stops it", 25, 100, {{Step::Press, 0, 30, false}, {Step::Release, 50, 30, false},
                                          {Step::Look, 500, 0, false}}},
        {"another key's release does not", 25, 100, {{Step::Press, 0, 30, false}, {Step::Release, 50, 31, false},
                                                      {Step::Look, 100, 0, true}}},
        {"a new press starts the delay again", 25, 100,
         {{Step::Press, 0, 30, false}, {Step::Press, 90, 31, false}, {Step::Look, 150, 0, false},
          {Step::Look, 190, 0, true}}},
        {"rate 0 repeats nothing", 0, 100, {{Step::Press, 0, 30, false}, {Step::Look, 1000, 0, false}}},
        {"a key that does not repeat", 25, 100, {{Step::PressNoRepeat, 0, 42, false}, {Step::Look, 1000, 0, false}}},
        {"a fast rate", 1000, 0, {{Step::Press, 0, 30, false}, {Step::Look, 0, 0, true}, {Step::Look, 1, 0, true}}},
        {"a rate above 1000 still waits a millisecond", 5000, 0,
         {{Step::Press, 0, 30, false}, {Step::Look, 0, 0, true}, {Step::Look, 0, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRepeat repeat;
        // The settings come before any press, because a press uses the rate and delay in force at
        // that moment.
        setKeyRepeatInfo(repeat, c.rate, c.delay);
        for (const Event& e : c.timeline) {
            switch (e.step) {
            case Step::Press: pressRepeatKey(repeat, e.key, true, e.at); break;
            case Step::PressNoRepeat: pressRepeatKey(repeat, e.key, false, e.at); break;
            case Step::Release: releaseRepeatKey(repeat, e.key); break;
            // A look that finds a repeat also moves the next due time, so the order of steps
            // matters and two looks at the same time can differ.
            case Step::Look: EXPECT_EQ(takeKeyRepeat(repeat, e.at), e.repeatExpected) << "at " << e.at; break;
            }
        }
    }
}

TEST(KeyRepeat, TheWaitKnowsHowLongUntilTheNext) {
    KeyRepeat repeat;
    setKeyRepeatInfo(repeat, 25, 600);
    // No key has been pressed yet, which gives -1 and not 0, the answer for a repeat that is due.
    EXPECT_EQ(millisecondsToKeyRepeat(repeat, 0), -1);
    pressRepeatKey(repeat, 30, true, 1000);
    EXPECT_EQ(millisecondsToKeyRepeat(repeat, 1000), 600);
    // The repeat was due at 1600; being 100 ms late counts as 0, never as a negative wait.
    EXPECT_EQ(millisecondsToKeyRepeat(repeat, 1700), 0);
    ASSERT_TRUE(takeKeyRepeat(repeat, 1700));
    // One interval after 1600 is 1640, already past at 1700, so the next is counted from now:
    // 1740, 40 ms away.
    EXPECT_EQ(millisecondsToKeyRepeat(repeat, 1700), 40);
    releaseRepeatKey(repeat, 30);
    EXPECT_EQ(millisecondsToKeyRepeat(repeat, 1700), -1);
    // Settings that say less than nothing repeat nothing.
    setKeyRepeatInfo(repeat, -5, -5);
    // The rate of -5 was stored as 0, so this press does not arm the repeat.
    pressRepeatKey(repeat, 30, true, 0);
    EXPECT_FALSE(takeKeyRepeat(repeat, 100000));
}

}  // namespace
}  // namespace platform
