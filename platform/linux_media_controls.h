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

}  // namespace platform
