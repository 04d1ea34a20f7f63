// The desktop's media player interface: Windows offers the player none here,
// so the player runs without one, as on a Linux desktop without a session bus.
#include "platform/platform.h"

namespace platform {

bool startMediaControls(const MediaIdentity&, MediaRequestHandler) { return false; }

void publishMediaStatus(const MediaStatus&) {}

void stopMediaControls() {}

}  // namespace platform
