// The player's window: made at start-up and again for the RecreateWindow
// command, shaped by the skin mask, with the player's input handler. A player
// without its window ends: start-up fails, and the frame loop ends the
// process when the window cannot be made again.
#pragma once

#include <cstdint>

#include "app/player.h"

// Creates the skin window at the frame size with the given opacity. False,
// after reportNoWindow, when the window cannot be made.
bool createSkinWindow(Player& player, int32_t constantAlpha);

// One line on standard error saying that no window can be shown, and why.
void reportNoWindow(const char* problem);
