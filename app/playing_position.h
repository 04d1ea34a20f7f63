// Where the music is in the tune playing, as the listener hears it and the
// desktop is told it: the one place the player computes it.
#pragma once

#include <cstdint>

#include "app/player.h"

// Seconds from the tune's beginning, as the sound library reads them at what
// is heard now (behind what was last rendered by the output's latency,
// standing still while paused, 0 after a rewind until the music is heard
// from there), read at this moment; 0 when no tune is loaded.
double tunePlayingSeconds(const Player& player);

// The same in whole microseconds, for the media controls' Position.
int64_t playingPositionMicroseconds(const Player& player);
