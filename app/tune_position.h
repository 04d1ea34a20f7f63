// Where the tune stands for the listener: its playing position in seconds
// from its beginning, as the sound library reads it at what is heard now
// (behind what was last rendered by the output's latency, standing still
// while paused). The media controls' Position reads it.
#pragma once

#include "app/player.h"

// 0 when no tune is loaded.
double tunePlayingSeconds(const Player& player);
