// The keys the player answers while its window is active: Space plays or
// pauses, Left and Right step to the previous and next tune, Up and Down
// change the volume by 5. Each posts what the matching button posts. Shift
// with Left or Right seeks 5 s back or forward; with the other keys Shift
// changes nothing. Escape and every other message go on to the pointer input
// and the window.
#pragma once

#include <cstdint>

#include "app/command_mailbox.h"
#include "app/play_state.h"
#include "platform/platform.h"
#include "window/input.h"

constexpr int32_t VolumeKeyStep = 5;
constexpr int32_t SeekKeyStep = 5;  // seconds

// A held key's code with Shift down: the virtual-key code with this bit.
constexpr uintptr_t ShiftedKey = 0x10000;

// Space decides between play and pause by the play state when it acts, so
// a key that finds a command waiting is held back, and acts when the frame
// loop has taken everything waiting: keys act one frame each, in the order
// pressed, each on the state the commands before it left. At most this many
// wait; further ones are dropped.
constexpr int32_t HeldKeyLimit = 16;

// The keys held back, oldest first, ShiftedKey set on those pressed with
// Shift (frame-loop thread only).
struct HeldKeys {
    uintptr_t keys[HeldKeyLimit] = {};
    int32_t first = 0;
    int32_t count = 0;
};

// What the player window's input handler keeps: the keys held back, the
// pointer input beneath, whose requests go into the command mailbox, and
// where the player's play state is, which Space reads (start-up points it at
// Player::playState; unset, Space plays).
struct PlayerInput {
    HeldKeys keys;
    PointerInput pointer{.cursors = {}, .sink = windowCommandSink(commandMailbox)};
    const PlayState* playState = nullptr;
};

// The frame loop, before it takes the pending command: when none waits, the
// oldest held key acts now (and posts its command).
void postHeldKey(PlayerInput& input);

// The player window's input handler; `input` is the PlayerInput. The keys
// above, then inputWindowProc.
int32_t playerWindowProc(void* input, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
