// Where the music is in the tune playing, as the desktop is told it: the
// one place the player computes it.
#pragma once

#include <cstdint>

#include "app/player.h"

// Microseconds from the tune's start, read at this moment: while playing,
// the clock's seconds up to now, not to the last frame's tick; paused, up to
// the pause; stopped, where the clock stands.
int64_t playingPositionMicroseconds(const Player& player);
