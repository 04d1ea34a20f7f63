// The clock behind the elapsed-time display: whole seconds of a monotonic
// clock, standing still while paused or stopped, with time spent paused left
// out. A change of the system's time does not move it, and a suspend does not
// advance it.
#pragma once

#include <cstdint>

#include "app/play_state.h"

// Where the player reads the time (the platform's monotonic clock); tests put
// their own clock here.
using TimeSource = int64_t (*)();

struct PlaybackClock {
    int64_t startTime = 0;  // start of the current measurement
    int64_t nowTime = 0;    // last time taken while Playing
    int64_t pauseStart = -1;  // time of the last Pause; -1 when none
    int64_t pauseNow = -1;    // last time taken while Paused; -1 when none
};

// Starts a fresh measurement at `now` (start-up, Stop, a switch of tune).
void resetClock(PlaybackClock& clock, int64_t now);
// Play: discounts the time spent since the last Pause.
void clockPlay(PlaybackClock& clock);
// Pause: remembers when it happened.
void clockPause(PlaybackClock& clock, int64_t now);
// Once per frame, before the time is drawn.
void clockTick(PlaybackClock& clock, PlayState playState, int64_t now);
// Whole seconds shown: nowTime - startTime.
int elapsedSeconds(const PlaybackClock& clock);
