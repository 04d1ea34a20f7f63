// The X11 backend's driver record: the calls of the SDL2/Xlib files of the
// layer (linux_display.cpp, linux_window.cpp, ...), in platform::x11.
#include "platform/linux_display_driver.h"

namespace platform::linux_layer {

const DisplayDriver x11Driver{
    "x11",
    &x11::openDisplay,
    &x11::screenSize,
    &x11::displayBits,
    &x11::hasLayeredOperation,
    &x11::createPopupWindow,
    &x11::windowContext,
    &x11::destroyWindow,
    &x11::showWindow,
    &x11::setWindowShape,
    &x11::setWindowLayered,
    &x11::presentLayered,
    &x11::paintOpaque,
    &x11::sendMessage,
    &x11::pumpMessages,
    &x11::windowSeen,
    &x11::waitForMessages,
    &x11::defaultWindowProc,
    &x11::loadCursor,
    &x11::setCursor,
    &x11::showMessageBox,
    &x11::setScreenSaverEnabled,
    &x11::sleepMilliseconds,
};

}  // namespace platform::linux_layer
