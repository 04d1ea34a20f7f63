// The Wayland backend's driver record: the calls of linux_wayland_*.cpp, in
// platform::wayland.
#include "platform/linux_display_driver.h"

namespace platform::linux_layer {

const DisplayDriver waylandDriver = QUORREL_DISPLAY_DRIVER(wayland);

}  // namespace platform::linux_layer
