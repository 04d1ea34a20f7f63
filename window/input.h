// Pointer input on the skin: the widgets' pressed, armed and hover flags, the
// pointer shape, the window move on a drag of empty skin, activation, and the
// requests passed on for a right click and a display change.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "window/command_sink.h"
#include "window/cursor_handles.h"

// Whether the skin window is the active window; starts true.
extern bool windowActive;

// What the pointer input keeps of its own: the pointer shapes it sets and
// where its requests go.
struct PointerInput {
    Cursors cursors;
    CommandSink sink;
};

// The skin window's input handler; `input` is the PointerInput. A non-zero
// result ends the handling of the message.
int32_t inputWindowProc(void* input, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
