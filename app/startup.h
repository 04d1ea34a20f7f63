// Start-up and teardown of the player, and its whole run.
#pragma once

#include "app/player.h"

// Creates and loads everything, in order, up to the first tune playing in
// the shown window. Missing or unreadable data ends the process with status 1
// after a message box.
void startPlayer(Player& player, const PlayerSettings& settings);

// Creates the skin window at the frame size with the given opacity (at start
// and again for the RecreateWindow command). A window that cannot be made ends
// the player (endWithoutWindow).
void createSkinWindow(Player& player, int32_t constantAlpha);

// Ends the process with status 1 after one line on standard error saying
// that no window can be shown, and why.
[[noreturn]] void endWithoutWindow(const char* problem);

// After the loop: frees the frame buffer and the playlist, stops and shuts
// the sound library down and destroys the window. Returns the exit status, 1.
int shutdownPlayer(Player& player);

// Start-up, the frame loop until Quit, and teardown. Returns 1.
int runPlayer(Player& player, const PlayerSettings& settings);
