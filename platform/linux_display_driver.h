// The Linux layer's display backends behind one driver record: the X11 one
// (SDL2 with Xlib) and the Wayland one. The seam's window-system calls
// (linux_display_calls.h) go to the driver chosen at the first of them
// (linux_display_choice.cpp); the session bus, the wake signal, the media
// controls, time and the log files are shared by both. Each backend keeps
// its own window record behind the opaque WindowHandle.
#pragma once

#include <string>

#include "platform/linux_display_choice.h"
#include "platform/platform.h"

namespace platform::x11 {
#include "platform/linux_display_calls.h"
}  // namespace platform::x11

namespace platform::wayland {
#include "platform/linux_display_calls.h"

// Connects to the compositor at `socket` (a name in XDG_RUNTIME_DIR or a
// path), once, and says whether it answered; the connection stays for the
// backend.
bool connectTo(const std::string& socket);
}  // namespace platform::wayland

namespace platform::linux_layer {

struct DisplayDriver {
    const char* name;  // as QUORREL_DISPLAY names it
    decltype(&x11::openDisplay) openDisplay;
    decltype(&x11::screenSize) screenSize;
    decltype(&x11::displayBits) displayBits;
    decltype(&x11::hasLayeredOperation) hasLayeredOperation;
    decltype(&x11::createPopupWindow) createPopupWindow;
    decltype(&x11::windowContext) windowContext;
    decltype(&x11::destroyWindow) destroyWindow;
    decltype(&x11::showWindow) showWindow;
    decltype(&x11::setWindowShape) setWindowShape;
    decltype(&x11::setWindowLayered) setWindowLayered;
    decltype(&x11::presentLayered) presentLayered;
    decltype(&x11::paintOpaque) paintOpaque;
    decltype(&x11::sendMessage) sendMessage;
    decltype(&x11::pumpMessages) pumpMessages;
    decltype(&x11::windowSeen) windowSeen;
    decltype(&x11::waitForMessages) waitForMessages;
    decltype(&x11::defaultWindowProc) defaultWindowProc;
    decltype(&x11::loadCursor) loadCursor;
    decltype(&x11::setCursor) setCursor;
    decltype(&x11::showMessageBox) showMessageBox;
    decltype(&x11::setScreenSaverEnabled) setScreenSaverEnabled;
    decltype(&x11::sleepMilliseconds) sleepMilliseconds;
};

// A backend's record: its calls, as linux_display_calls.h names them, in
// the namespace `backend`.
#define QUORREL_DISPLAY_DRIVER(backend)                                                                      \
    DisplayDriver {                                                                                         \
        #backend, &backend::openDisplay, &backend::screenSize, &backend::displayBits,                      \
            &backend::hasLayeredOperation, &backend::createPopupWindow, &backend::windowContext,            \
            &backend::destroyWindow, &backend::showWindow, &backend::setWindowShape,                        \
            &backend::setWindowLayered, &backend::presentLayered, &backend::paintOpaque,                    \
            &backend::sendMessage, &backend::pumpMessages, &backend::windowSeen, &backend::waitForMessages, \
            &backend::defaultWindowProc, &backend::loadCursor, &backend::setCursor,                         \
            &backend::showMessageBox, &backend::setScreenSaverEnabled, &backend::sleepMilliseconds          \
    }

extern const DisplayDriver x11Driver;
extern const DisplayDriver waylandDriver;

// The backend chosen at the first call of the seam, then kept.
const DisplayChoice& displayChoice();

// The driver of that backend (X11 when none could be taken: openDisplay
// then says why).
const DisplayDriver& displayDriver();

}  // namespace platform::linux_layer
