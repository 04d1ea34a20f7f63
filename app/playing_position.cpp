#include "app/playing_position.h"

#include <algorithm>

int64_t playingPositionMicroseconds(const Player& player) {
    const PlaybackClock& clock = player.clock;
    int64_t seconds = elapsedSeconds(clock);
    if (player.playState == Playing) seconds = player.currentTime() - clock.startTime;
    else if (player.playState == Paused && clock.pauseStart != -1) seconds = clock.pauseStart - clock.startTime;
    return std::max<int64_t>(seconds, 0) * 1000000;
}
