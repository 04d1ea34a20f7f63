/*
 * Reads the tune's position, turning a negative answer into 0.
 */
#include "app/tune_position.h"

#include <algorithm>

double tunePlayingSeconds(const Player& player) {
    if (!player.music.music) return 0;
    return std::max(0.0, BASS_ChannelGetPositionSeconds(player.music.music));
}
