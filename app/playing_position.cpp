/*
 * Reads how far the music has played, giving 0 without music or for a negative reading.
 */
#include "app/playing_position.h"

#include <algorithm>
#include <cmath>

double tunePlayingSeconds(const Player& player) {
    if (!player.music.music) return 0;
    return std::max(0.0, BASS_ChannelGetPositionSeconds(player.music.music));
}

int64_t playingPositionMicroseconds(const Player& player) {
    return static_cast<int64_t>(std::llround(tunePlayingSeconds(player) * 1e6));
}
