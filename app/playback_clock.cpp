/*
 * Elapsed time is the gap between a start time and a last-playing time, and resuming moves the
 * start forward by the pause.
 */
#include "app/playback_clock.h"

void resetClock(PlaybackClock& clock, int64_t now) {
    clock.startTime = now;
    clock.nowTime = now;
    clock.pauseStart = -1;
    clock.pauseNow = -1;
}

void clockPlay(PlaybackClock& clock) {
    // Started at 1000, paused at 1010 and last ticked at 1050, the start becomes 1040.
    if (clock.pauseStart != -1) clock.startTime += clock.pauseNow - clock.pauseStart;
    clock.pauseStart = -1;
    clock.pauseNow = -1;
}

void clockPause(PlaybackClock& clock, int64_t now) { clock.pauseStart = now; }

void clockTick(PlaybackClock& clock, PlayState playState, int64_t now) {
    if (playState == Playing) clock.nowTime = now;
    if (clock.pauseStart != -1 && playState == Paused) clock.pauseNow = now;
}

int elapsedSeconds(const PlaybackClock& clock) {
    return static_cast<int>(clock.nowTime - clock.startTime);
}
