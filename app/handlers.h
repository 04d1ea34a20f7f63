// The handlers that post player commands: the widgets' (the handlers' table
// that start-up sets into the widget table), the end-of-tune sync's, and
// play-or-pause for the keys and the media controls. None acts on playback
// itself: each posts into the command mailbox, and the frame loop performs it.
#pragma once

#include <cstdint>

#include "app/play_state.h"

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
// controls, which have one request for both), in the play state `now`.
void requestPlayPause(PlayState now);

// Sets every widget's onPointer to its handler.
void setWidgetHandlers();

// What the play button does, for a tune just switched to: its Play goes
// ahead of the commands posted meanwhile, as part of the change of tune.
void playSwitchedTune();
// The buttons as Stop leaves them, for a stop the player makes itself.
void showStopped();

// The music's end sync: posts the end of the tune whose tag is `user`, which
// the frame loop performs as TuneEnd. May run on an audio thread.
void onTuneEnd(uint32_t syncHandle, uint32_t channel, uint32_t data, uint32_t user);
