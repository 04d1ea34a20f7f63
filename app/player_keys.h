// The keys the player answers while its window is active: Space plays or
// pauses, Left and Right step to the previous and next tune, Up and Down
// change the volume by 5. Each posts what the matching button posts; Escape
// and every other message go on to the pointer input and the window.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int32_t VolumeKeyStep = 5;

// The player window's input handler: the keys above, then inputWindowProc.
int32_t playerWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
