// Default handling, with the system's window move: after a press on the skin
// the window follows the pointer until the left button is released.
#include "platform/win32_window.h"

namespace platform {

int32_t defaultWindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return 0;
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE && window->pressKnown) {
        // The system's move loop follows the pointer from where it is when
        // the move starts, a few pixels past the press that began the drag:
        // the window first catches up with that distance.
        DWORD at = GetMessagePos();
        RECT rect;
        if (GetWindowRect(window->hwnd, &rect)) {
            int dx = static_cast<int16_t>(LOWORD(at)) - window->press.x;
            int dy = static_cast<int16_t>(HIWORD(at)) - window->press.y;
            if (dx != 0 || dy != 0)
                SetWindowPos(window->hwnd, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        window->pressKnown = false;
    }
    LRESULT result = DefWindowProcA(window->hwnd, message, wParam, lParam);
    window->defaultKnown = true;
    window->defaultResult = result;
    return static_cast<int32_t>(result);
}

}  // namespace platform
