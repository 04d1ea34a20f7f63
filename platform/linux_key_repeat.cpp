/*
 * Runs a repeat timer for one key at a time, on state and times the caller passes in. A press arms
 * it, takeKeyRepeat fires it and moves it on, and millisecondsToKeyRepeat tells how long to wait.
 */
#include "platform/linux_key_repeat.h"

#include <algorithm>

namespace platform {

namespace {

// Needs a rate above 0, which `held` guarantees. Rate 25 gives 40 ms; 5000 divides to 0 and is
// raised to 1.
int64_t intervalOf(const KeyRepeat& repeat) { return std::max<int64_t>(1, 1000 / repeat.ratePerSecond); }

}  // namespace

void setKeyRepeatInfo(KeyRepeat& repeat, int32_t ratePerSecond, int32_t delayMilliseconds) {
    repeat.ratePerSecond = std::max(0, ratePerSecond);
    repeat.delayMilliseconds = std::max(0, delayMilliseconds);
    // Keeps `held` from standing with rate 0, by which intervalOf would divide.
    if (repeat.ratePerSecond == 0) repeat.held = false;
}

void pressRepeatKey(KeyRepeat& repeat, uint32_t key, bool repeats, int64_t now) {
    // A key that does not repeat also ends the repeat of the key before it.
    repeat.held = repeats && repeat.ratePerSecond > 0;
    repeat.key = key;
    repeat.nextDue = now + repeat.delayMilliseconds;
}

void releaseRepeatKey(KeyRepeat& repeat, uint32_t key) {
    if (repeat.key == key) repeat.held = false;
}

bool takeKeyRepeat(KeyRepeat& repeat, int64_t now) {
    if (!repeat.held || now < repeat.nextDue) return false;
    const int64_t interval = intervalOf(repeat);
    repeat.nextDue += interval;
    // Due at 600 and taken at 2000, 640 is already past, so the next is due at 2040.
    if (repeat.nextDue <= now) repeat.nextDue = now + interval;
    return true;
}

int64_t millisecondsToKeyRepeat(const KeyRepeat& repeat, int64_t now) {
    if (!repeat.held) return -1;
    return std::max<int64_t>(0, repeat.nextDue - now);
}

}  // namespace platform
