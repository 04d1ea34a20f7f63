#include "app/playback_clock.h"

std::time_t systemTime() { return std::time(nullptr); }

void resetClock(PlaybackClock& clock, std::time_t now) {
    clock.startTime = now;
    clock.nowTime = now;
    clock.pauseStart = -1;
    clock.pauseNow = -1;
}

void clockPlay(PlaybackClock& clock) {
    if (clock.pauseStart != -1) clock.startTime += clock.pauseNow - clock.pauseStart;
    clock.pauseStart = -1;
    clock.pauseNow = -1;
}

void clockPause(PlaybackClock& clock, std::time_t now) { clock.pauseStart = now; }

void clockTick(PlaybackClock& clock, PlayState playState, std::time_t now) {
    if (playState == Playing) clock.nowTime = now;
    if (clock.pauseStart != -1 && playState == Paused) clock.pauseNow = now;
}

int elapsedSeconds(const PlaybackClock& clock) {
    return static_cast<int>(std::difftime(clock.nowTime, clock.startTime));
}
