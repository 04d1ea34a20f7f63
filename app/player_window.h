// The player's window: made at start-up and again for the RecreateWindow
// command, shaped by the skin mask, with the player's input handler. A player
// without its window ends.
#pragma once

#include <cstdint>

#include "app/player.h"

// Creates the skin window at the frame size with the given opacity. A window
// that cannot be made ends the player (endWithoutWindow).
void createSkinWindow(Player& player, int32_t constantAlpha);

// Ends the process with status 1 after one line on standard error saying
// that no window can be shown, and why.
[[noreturn]] void endWithoutWindow(const char* problem);
