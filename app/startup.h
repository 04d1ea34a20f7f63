// Start-up and teardown of the player, and its whole run.
#pragma once

#include "app/player.h"

// Creates and loads everything, in order, up to the first tune playing in
// the shown window, from the state shared with the window procedures put at
// its start values. Missing or unreadable data ends the process with status 1
// after a message box; without a display or a window it ends with status 1
// after one line on standard error.
void startPlayer(Player& player, const PlayerSettings& settings);

// After the loop: frees the frame buffer and the playlist, stops and shuts
// the sound library down and destroys the window. Returns the exit status, 1.
int shutdownPlayer(Player& player);

// Start-up, the frame loop until Quit, and teardown. Returns 1.
int runPlayer(Player& player, const PlayerSettings& settings);
