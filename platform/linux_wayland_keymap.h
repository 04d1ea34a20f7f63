// The keymap a Wayland compositor hands its clients: a file it passes by
// descriptor, read here with every size checked before a byte is touched.
#pragma once

#include <cstdint>
#include <string>

namespace platform::linux_layer {

// Keymaps run to some tens of kilobytes; a larger one is refused.
inline constexpr uint32_t maxKeymapBytes = 4u << 20;

// The keymap's text in `fd`, whose first `size` bytes hold it (ended by a NUL
// or by the size): empty when the size is 0 or above maxKeymapBytes, when the
// file is shorter than the size (a mapping past its end would fault), or when
// it cannot be mapped. Closes `fd` in every case.
std::string readKeymapFile(int fd, uint32_t size);

}  // namespace platform::linux_layer
