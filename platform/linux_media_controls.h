// The Linux media controls' part that the message pump calls.
#pragma once

namespace platform {

// Handles every request waiting on the session bus and sends what is queued,
// without waiting; nothing when the media controls are not running.
void serveMediaControls();

}  // namespace platform
