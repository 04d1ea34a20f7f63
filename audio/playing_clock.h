// An output's playing clock: how many of the frames it handed to its device
// the listener has heard by now. Each output notes, as it learns it, how
// much of what it handed on is still queued ahead of the ear (a sound
// server's latency, the blocks a device holds); between two notes the frame
// heard moves on at the output's rate while the device plays, and never past
// what was handed on. A note that puts the frame heard back (the device's
// clock runs a little slower than the steady one) holds it where it was
// answered last until it catches up, so that the position read from it never
// goes back. The output's thread writes it, any thread reads it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "audio/sound_output.h"

struct PlayingClock {
    explicit PlayingClock(uint32_t outputRate) : rate(outputRate) {}

    const uint32_t rate;
    mutable std::mutex mutex;
    uint64_t handedOn = 0;  // frames handed to the device since the output opened
    uint64_t heard = 0;     // the frame heard at `heardAt`
    std::chrono::steady_clock::time_point heardAt{};
    bool advancing = false;  // the device plays on from `heard`
    mutable uint64_t answered = 0;  // the frame heard answered last
};

// `frames` more went to the device.
void handOnFrames(PlayingClock& clock, size_t frames);

// At `at`, `queued` of the frames handed on were still to be heard; with
// `advancing` the device plays on from there (not paused, not run dry).
void noteQueued(PlayingClock& clock, uint64_t queued, std::chrono::steady_clock::time_point at, bool advancing);

// Where the next block rendered begins, and the frame heard at `now`.
OutputPosition playingPosition(const PlayingClock& clock, std::chrono::steady_clock::time_point now);
