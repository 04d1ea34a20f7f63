// What the frame loop does for each posted command, the switch of tune, and
// the registration of the end-of-tune sync.
#pragma once

#include <cstdint>

#include "app/command_mailbox.h"
#include "app/player.h"

// Performs a command taken from the mailbox (frame loop step 2).
void performCommand(Player& player, Command code, int32_t argument);

// Takes the pending command, if any, and performs it.
void performPendingCommand(Player& player);

// Leaves the current tune for the next (+1) or previous (-1) one in the
// play order (the list's, wrapping around, or the shuffled round's), loads
// and registers it, and posts Play for the next frame.
void switchTune(Player& player, int32_t step);

// Registers onTuneEnd on the player's current music and keeps the handle.
void registerEndSync(Player& player);
