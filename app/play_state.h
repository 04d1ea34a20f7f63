// Whether the music plays, is paused or stopped: the player's own state
// (Player::playState), which only the frame loop's commands change. The
// clock, the media controls' status and the play-or-pause request read it.
#pragma once

#include <cstdint>

enum PlayState : int32_t {
    Stopped = 0,
    Playing = 1,
    Paused = 2,
};
