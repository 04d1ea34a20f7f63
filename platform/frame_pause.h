// The pause between two frames of the player's loop: present sleeps it after
// pumping the messages, and a wait for messages without a wake looks again
// after it, so that a posted command acts within a frame either way.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t framePauseMilliseconds = 30;

}  // namespace platform
