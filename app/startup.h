// Start-up and teardown of the player, and its whole run.
#pragma once

#include "app/player.h"

// Creates and loads everything, in order, up to the first tune playing in
// the shown window, from the state shared with the window procedures put at
// its start values. False when it could not: missing or unreadable data has
// been named in a message box, a missing display or window in one line on
// standard error, and nothing after that step was done.
bool startPlayer(Player& player, const PlayerSettings& settings);

// After the loop: frees the frame buffer and the playlist, stops and shuts
// the sound library down and destroys the window. Returns the exit status, 1.
int shutdownPlayer(Player& player);

// Start-up, the frame loop until Quit, and teardown. Returns 1. A start-up
// that fails ends the process here with NoPlayerStatus; one that found a copy
// already running and raised it, first of all, with RaisedCopyStatus.
int runPlayer(Player& player, const PlayerSettings& settings);
