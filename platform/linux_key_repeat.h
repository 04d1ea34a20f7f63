// Key repeat where the window system leaves it to the client (Wayland): the
// key held last repeats after the seat's delay, at its rate, until released.
// Times are milliseconds on any clock that only goes forward.
#pragma once

#include <cstdint>

namespace platform {

struct KeyRepeat {
    int32_t ratePerSecond = 25;  // 0: keys do not repeat
    int32_t delayMilliseconds = 600;
    bool held = false;
    uint32_t key = 0;            // the window system's code of the key held
    int64_t nextDue = 0;         // when it repeats next
};

// The seat's settings (wl_keyboard.repeat_info); negative values count as 0.
void setKeyRepeatInfo(KeyRepeat& repeat, int32_t ratePerSecond, int32_t delayMilliseconds);

// A press of `key` at `now`: it repeats from now + delay when `repeats`
// (xkb says whether the key is one that repeats) and the rate is not 0.
void pressRepeatKey(KeyRepeat& repeat, uint32_t key, bool repeats, int64_t now);

// A release of `key`: only the key that repeats stops.
void releaseRepeatKey(KeyRepeat& repeat, uint32_t key);

// Whether the held key repeats at `now`, once: the next repeat is due an
// interval later, counted from when this one was due, or from now when the
// caller came later than a whole interval (a loop that slept does not get a
// burst of repeats).
bool takeKeyRepeat(KeyRepeat& repeat, int64_t now);

// Milliseconds from `now` until the next repeat (0 when due); -1 when no key
// repeats.
int64_t millisecondsToKeyRepeat(const KeyRepeat& repeat, int64_t now);

}  // namespace platform
