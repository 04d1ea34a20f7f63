// Seeking inside the playing tune: a distance from where the elapsed-time
// display stands, forward or back.
#pragma once

#include <cstdint>

#include "app/player.h"

// Moves the music `seconds` forward (+) or back (-) from the time shown, and
// the clock's start by the distance sought, so that the display follows at
// once. Before the start it goes to the start; at or past the tune's end it
// is the tune's end, taken as the end sync's Next. Each seek that moves the
// music counts in player.jumps.
void seekBy(Player& player, int32_t seconds);
