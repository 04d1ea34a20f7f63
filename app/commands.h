// What the frame loop does for each posted command, the switch of tune, and
// the handlers that post commands: the widgets' and the end-of-tune sync's.
#pragma once

#include <cstdint>

#include "app/command_mailbox.h"
#include "app/player.h"

// Performs a command taken from the mailbox (frame loop step 2).
void performCommand(Player& player, Command code, int32_t volumeArgument);

// Takes the pending command, if any, and performs it.
void performPendingCommand(Player& player);

// Leaves the current tune for the next (+1) or previous (-1) one, wrapping
// around, loads and registers it, and posts Play for the next frame.
void switchTune(Player& player, int32_t step);

// The widgets' handlers: (widget index, x and y relative to its corner).
int32_t onPlayClicked(int32_t index, int32_t x, int32_t y);
int32_t onPauseClicked(int32_t index, int32_t x, int32_t y);
int32_t onPreviousClicked(int32_t index, int32_t x, int32_t y);
int32_t onNextClicked(int32_t index, int32_t x, int32_t y);
int32_t onStopClicked(int32_t index, int32_t x, int32_t y);
int32_t onMinimizeClicked(int32_t index, int32_t x, int32_t y);
int32_t onCloseClicked(int32_t index, int32_t x, int32_t y);
int32_t onVolumeChanged(int32_t index, int32_t x, int32_t y);

// Play or pause, whichever the pause and play buttons would do now: pause
// while playing, play while paused or stopped (for the keys and the media
// controls, which have one request for both).
void requestPlayPause();

// Sets every widget's onPointer to its handler.
void setWidgetHandlers();

// The music's end sync: posts Next. May run on an audio thread.
void onTuneEnd(uint32_t syncHandle, uint32_t channel, uint32_t data, uint32_t user);

// Registers onTuneEnd on the player's current music and keeps the handle.
void registerEndSync(Player& player);
