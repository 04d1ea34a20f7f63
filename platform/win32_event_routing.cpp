// Message routing: the window class's procedure hands the real WM_* messages
// to the window's own procedure, pointer positions in skin pixels; sending,
// the pump of the window's waiting messages, and the wait for them while the
// window cannot be seen. A change of the monitor's DPI is served here: the
// window is shown at the new scale where the system suggests, and the player
// goes on drawing skin pixels.
#include "platform/win32_window.h"

#include "platform/display_scale.h"
#include "platform/frame_pause.h"

namespace platform {

namespace {

constexpr UINT DpiChangedMessage = 0x02E0;  // WM_DPICHANGED, Windows 8.1 and later

bool pointerMessage(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN;
}

}  // namespace

namespace win32 {

PlatformWindow* windowOf(HWND hwnd) {
    return hwnd ? reinterpret_cast<PlatformWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)) : nullptr;
}

LRESULT CALLBACK classWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* window = static_cast<PlatformWindow*>(create->lpCreateParams);
        if (window) window->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    PlatformWindow* window = windowOf(hwnd);
    if (message == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    if (!window || !window->proc) return DefWindowProcA(hwnd, message, wParam, lParam);

    if ((message == WM_HOTKEY || message == WM_APPCOMMAND) && serveMediaMessage(message, wParam, lParam))
        return message == WM_APPCOMMAND ? TRUE : 0;
    if (message == DpiChangedMessage) {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        const int32_t scale = scaleForDpi(HIWORD(wParam));
        if (scale != window->scale && suggested) rescaleWindow(window, scale, suggested->left, suggested->top);
        return 0;
    }
    if (pointerMessage(message) && window->scale > 1)
        lParam = makePointParam(toSkinPixels(pointParamX(lParam), window->scale),
                                toSkinPixels(pointParamY(lParam), window->scale));
    // Windows' own key data (repeats, scan code) is not used; the procedures
    // read whether Shift was down as the key went down.
    if (message == WM_KEYDOWN) lParam = GetKeyState(VK_SHIFT) < 0 ? KeyShift : 0;
    if (message == WM_LBUTTONDOWN) {
        // The window move anchors at the press, so a drag moves the window by
        // the whole distance the pointer travelled from there.
        DWORD at = GetMessagePos();
        window->pressKnown = true;
        window->press = {static_cast<int16_t>(LOWORD(at)), static_cast<int16_t>(HIWORD(at))};
    }
    window->defaultKnown = false;
    int32_t result = window->proc(reinterpret_cast<WindowHandle>(window), message, wParam, lParam);
    // The procedure may have destroyed the window (Escape, a close request):
    // the record is looked up again rather than used.
    window = windowOf(hwnd);
    // The system's paint is done once the procedure has had it, painted or
    // not (the layered path shows its frames without one); a window left
    // invalid would have WM_PAINT delivered again at every pump. A paint the
    // player sent shows only what its frame changed: what the system marked
    // for painting stays marked, and the system's own paint, whole, follows.
    if (message == WM_PAINT && window && !window->ownPaint) ValidateRect(hwnd, nullptr);
    if (window && window->defaultKnown && static_cast<int32_t>(window->defaultResult) == result)
        return window->defaultResult;
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && window && GetFocus() != hwnd) {
        // The player's procedure answers activation itself, so the default
        // handling that gives the activated window the keyboard focus does
        // not run; without the focus, keys would arrive as system keys.
        SetFocus(hwnd);
    }
    return result;
}

}  // namespace win32

int32_t sendMessage(WindowHandle handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return 0;
    if (message != WM_PAINT) return static_cast<int32_t>(SendMessageA(window->hwnd, message, wParam, lParam));
    const HWND hwnd = window->hwnd;
    window->ownPaint = true;
    const auto result = static_cast<int32_t>(SendMessageA(hwnd, message, wParam, lParam));
    if (PlatformWindow* still = win32::windowOf(hwnd)) still->ownPaint = false;
    return result;
}

void pumpMessages(WindowHandle handle) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return;
    // Only this window's messages: thread messages stay queued.
    HWND hwnd = window->hwnd;
    MSG msg;
    while (IsWindow(hwnd) && PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool windowSeen(WindowHandle handle) {
    PlatformWindow* window = win32::recordOf(handle);
    return window && IsWindowVisible(window->hwnd) && !IsIconic(window->hwnd);
}

namespace {

// The wake of the wait: an event that resets itself when a wait ends on it,
// made once by whichever thread asks first.
HANDLE wakeEvent() {
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

}  // namespace

void waitForMessages(WindowHandle) {
    HANDLE wake = wakeEvent();
    // Ends on input that came since the pump last looked at the queue; thread
    // messages the pump leaves queued do not end it again. Without a wake a
    // posted command could wait for the next message: the loop then looks
    // again after a frame's pause.
    const DWORD limit = wake ? INFINITE : DWORD(framePauseMilliseconds);
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, limit, QS_ALLINPUT, 0);
}

void wakeMessageWait() {
    if (HANDLE wake = wakeEvent()) SetEvent(wake);
}

}  // namespace platform
