// Pointer input on the skin: the widgets' pressed, armed and hover flags, the
// pointer shape, the window move on a drag of empty skin, activation, and the
// commands posted for a right click and a display change.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// 1 while the skin window is the active window; starts at 1.
extern int32_t windowActive;

// The skin window's input handler. A non-zero result ends the handling of the
// message.
int32_t inputWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
