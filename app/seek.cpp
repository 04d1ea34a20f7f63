#include "app/seek.h"

#include <algorithm>

#include "app/command_mailbox.h"

void seekBy(Player& player, int32_t seconds) {
    const SoundHandle music = player.music.music;
    if (!music) return;  // a tune that could not be extracted: nothing plays
    const int elapsed = elapsedSeconds(player.clock);
    const int64_t target = std::max<int64_t>(int64_t{elapsed} + seconds, 0);
    // The end is posted as the end sync posts it, with the playing tune's
    // tag: one Next, however many seeks or syncs end the same tune.
    const double length = BASS_ChannelGetLengthSeconds(music);
    if (length > 0 && static_cast<double>(target) >= length) {
        postTuneEnd(commandMailbox, commandMailbox.tuneTag);
        return;
    }
    if (!BASS_ChannelSetPositionSeconds(music, static_cast<double>(target))) return;
    player.clock.startTime -= target - elapsed;
    player.jumps++;
}
