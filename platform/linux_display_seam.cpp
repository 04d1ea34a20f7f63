// The seam's window-system calls on Linux: each goes to the display driver
// chosen at the first of them (linux_layer::displayDriver).
#include <SDL.h>

#include "platform/linux_display_driver.h"

namespace platform {

using linux_layer::displayDriver;

// The one call here that looks at Unknown. The others forward regardless, and for Unknown
// displayDriver() gives the X11 driver, so a caller has to stop when this returns false.
bool openDisplay(const char** problem) {
    // Interrupt and terminate signals end the process as usual: SDL, whose
    // video runs on X11 and whose audio may run on either backend, would
    // otherwise catch them for an event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Comes after the hint because SDL reads that when it initialises, which is left to the code
    // below. Unless a backend is forced, the first choice may already connect to the compositor.
    const DisplayChoice& choice = linux_layer::displayChoice();
    if (choice.backend != DisplayBackend::Unknown) return displayDriver().openDisplay(problem);
    // Points into the choice kept for the whole process, so the text stays valid and the caller
    // must not free it. For QUORREL_DISPLAY=mir it reads: QUORREL_DISPLAY is "mir", not x11 or
    // wayland.
    if (problem) *problem = choice.problem.c_str();
    return false;
}
ScreenSize screenSize() { return displayDriver().screenSize(); }
int32_t displayBits() { return displayDriver().displayBits(); }
bool hasLayeredOperation(const char* name) { return displayDriver().hasLayeredOperation(name); }

// A changed parameter list has to change in linux_display_calls.h too: the driver's member types
// are taken from the declarations there, and both backends' functions must fit them.
WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width, int32_t height,
                               WindowProc proc, void* context, int iconResource) {
    return displayDriver().createPopupWindow(title, left, top, width, height, proc, context, iconResource);
}
// A handle means something only to the backend that made it. As the choice is never made again, it
// always returns to that one.
void* windowContext(WindowHandle window) { return displayDriver().windowContext(window); }
void destroyWindow(WindowHandle window) { displayDriver().destroyWindow(window); }
void showWindow(WindowHandle window, ShowMode mode) { displayDriver().showWindow(window, mode); }
void setWindowShape(WindowHandle window, const uint8_t* inside, int32_t width, int32_t height) {
    displayDriver().setWindowShape(window, inside, width, height);
}
void setWindowLayered(WindowHandle window, bool layered) { displayDriver().setWindowLayered(window, layered); }
void presentLayered(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges changes) {
    displayDriver().presentLayered(window, pixels, width, height, constantAlpha, changes);
}
void paintOpaque(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height, FrameChanges changes) {
    displayDriver().paintOpaque(window, pixels, width, height, changes);
}

// On X11 this calls the window's procedure directly, before anything still queued, and gives 0
// when the window has none.
int32_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return displayDriver().sendMessage(window, message, wParam, lParam);
}
void pumpMessages(WindowHandle window) { displayDriver().pumpMessages(window); }
bool windowSeen(WindowHandle window) { return displayDriver().windowSeen(window); }
// On X11 this only waits, until an event, a media control request or wakeMessageWait(); nothing is
// delivered until pumpMessages runs.
void waitForMessages(WindowHandle window) { displayDriver().waitForMessages(window); }
int32_t defaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return displayDriver().defaultWindowProc(window, message, wParam, lParam);
}

CursorHandle loadCursor(int resourceId) { return displayDriver().loadCursor(resourceId); }
void setCursor(CursorHandle cursor) { displayDriver().setCursor(cursor); }
void showMessageBox(const char* text, const char* caption, MessageBoxKind kind) {
    displayDriver().showMessageBox(text, caption, kind);
}
void setScreenSaverEnabled(bool enabled) { displayDriver().setScreenSaverEnabled(enabled); }
// Sleeping is the backend's as well, so even this makes the choice if it is the first call.
void sleepMilliseconds(uint32_t milliseconds) { displayDriver().sleepMilliseconds(milliseconds); }

}  // namespace platform
