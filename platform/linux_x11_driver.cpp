// The X11 backend's driver record: the calls of the SDL2/Xlib files of the
// layer (linux_display.cpp, linux_window.cpp, ...), in platform::x11.
#include "platform/linux_display_driver.h"

namespace platform::linux_layer {

const DisplayDriver x11Driver = QUORREL_DISPLAY_DRIVER(x11);

}  // namespace platform::linux_layer
