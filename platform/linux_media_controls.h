// The Linux media controls' part that the message pump calls.
#pragma once

namespace platform {

// Handles every request waiting on the session bus and sends what is queued,
// without waiting; nothing when the media controls are not running.
void serveMediaControls();

// The bus connection's descriptor, for a wait to watch; -1 when the media
// controls are not running. Sends what the connection can take now, sets
// `pending` when messages already read wait to be handled, and `writing` when
// what is queued waits for the socket to take more.
int mediaControlsWaitFd(bool* pending, bool* writing);

namespace linux_layer {

// Whether the desktop's screen saver is to be held off over the session bus
// (kept while the media controls are not running, asked for once they are).
void holdScreenSaverOnBus(bool hold);

}  // namespace linux_layer

}  // namespace platform
