// A message box drawn by the Linux layer itself over a Wayland connection of
// its own, for desktops where the compositor is the only display.
#pragma once

#include "platform/platform.h"

namespace platform::linux_layer {

// Shows `text` (UTF-8, wrapped to the box) under `caption` with the kind's
// mark and an "OK" button, on the compositor WAYLAND_DISPLAY names, and
// returns once OK is clicked, Enter, Space or Escape pressed, or the
// compositor closes it: true. False when no box could be shown (no
// compositor, one lacking what the box needs) or the connection broke before
// the box was dismissed, so that the caller says the text another way.
bool showWaylandMessageBox(const char* text, const char* caption, MessageBoxKind kind);

}  // namespace platform::linux_layer
