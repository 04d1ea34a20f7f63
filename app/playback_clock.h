// The clock behind the elapsed-time display: calendar seconds, standing still
// while paused or stopped, with time spent paused left out.
#pragma once

#include <ctime>

#include "app/play_state.h"

// Where the player reads the calendar time; tests put their own clock here.
using TimeSource = std::time_t (*)();
std::time_t systemTime();

struct PlaybackClock {
    std::time_t startTime = 0;  // start of the current measurement
    std::time_t nowTime = 0;    // last time taken while Playing
    std::time_t pauseStart = -1;  // time of the last Pause; -1 when none
    std::time_t pauseNow = -1;    // last time taken while Paused; -1 when none
};

// Starts a fresh measurement at `now` (start-up, Stop, a switch of tune).
void resetClock(PlaybackClock& clock, std::time_t now);
// Play: discounts the time spent since the last Pause.
void clockPlay(PlaybackClock& clock);
// Pause: remembers when it happened.
void clockPause(PlaybackClock& clock, std::time_t now);
// Once per frame, before the time is drawn.
void clockTick(PlaybackClock& clock, PlayState playState, std::time_t now);
// Whole seconds shown: nowTime - startTime, truncated toward zero.
int elapsedSeconds(const PlaybackClock& clock);
