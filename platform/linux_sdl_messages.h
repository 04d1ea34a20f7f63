// Translation of SDL events (the X11 backend's) into the window messages the
// window procedures are written against, through the neutral input events
// both Linux backends share (linux_input_messages.h).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/linux_input_messages.h"

namespace platform {

// The virtual-key code of an SDL key: letters and digits as their upper-case
// characters, a few named keys, 0 for the rest.
uintptr_t virtualKeyOf(SDL_Keycode key);

// Fills `out` and returns true when the event becomes a window message. On a
// window enlarged `scale` times, pointer positions are divided back into skin
// pixels.
bool translateEvent(const SDL_Event& event, TranslatedMessage* out, int32_t scale = 1);

}  // namespace platform
