// Making, showing and destroying the window: the window class and the
// borderless popup named like it, with the program's icon, and the device
// contexts that painting uses. Sizes and places are in skin pixels, shown at
// the display scale.
#include "platform/win32_window.h"

namespace platform {

WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width,
                               int32_t height, WindowProc proc, void* context, int iconResource) {
    if (width <= 0 || height <= 0) return nullptr;
    const char* name = title ? title : "";
    HINSTANCE instance = win32::instance();

    // The class is named like the window. A class left registered by an
    // earlier window of the process is reused (the registration then fails
    // harmlessly). The class has no cursor: the input handler sets the
    // pointer shape on every move.
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = win32::classWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(iconResource));
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);

    // The scale of the primary monitor, whose size screenSize gives.
    const int32_t scale = win32::scaleAt(POINT{0, 0});
    RECT outer = {0, 0, width * scale, height * scale};
    AdjustWindowRect(&outer, WS_POPUP, FALSE);

    auto* window = new PlatformWindow;
    window->proc = proc;
    window->context = context;
    window->scale = scale;
    window->width = width;
    window->height = height;
    // The record reaches the class procedure with WM_NCCREATE, so messages
    // sent during creation already find it.
    HWND hwnd = CreateWindowExA(0, name, name, WS_POPUP, left * scale, top * scale, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, instance, window);
    if (!hwnd) {
        delete window;
        return nullptr;
    }
    window->hwnd = hwnd;
    window->windowDc = GetDC(hwnd);
    window->memoryDc = CreateCompatibleDC(window->windowDc);
    win32::attachMediaKeys(hwnd);
    // A window placed on another monitor takes that monitor's scale.
    const int32_t actual = win32::scaleOf(hwnd);
    if (actual != scale) win32::rescaleWindow(window, actual, left * scale, top * scale);
    return reinterpret_cast<WindowHandle>(window);
}

namespace win32 {

void rescaleWindow(PlatformWindow* window, int32_t scale, int32_t left, int32_t top) {
    window->scale = scale;
    window->enlarged.clear();
    SetWindowPos(window->hwnd, nullptr, left, top, window->width * scale, window->height * scale,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    applyShape(window);
}

}  // namespace win32

void* windowContext(WindowHandle handle) {
    PlatformWindow* window = win32::recordOf(handle);
    return window ? window->context : nullptr;
}

void destroyWindow(WindowHandle handle) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return;
    HWND hwnd = window->hwnd;
    win32::releaseFrameBitmap(window);
    if (window->memoryDc) DeleteDC(window->memoryDc);
    ReleaseDC(hwnd, window->windowDc);
    window->memoryDc = nullptr;
    window->windowDc = nullptr;
    win32::detachMediaKeys(hwnd);
    // Messages sent while the window goes (deactivation among them) still
    // reach the procedure; WM_NCDESTROY unhooks the record.
    DestroyWindow(hwnd);
    window->hwnd = nullptr;
    delete window;
}

void showWindow(WindowHandle handle, ShowMode mode) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return;
    if (mode != ShowMode::Restored) {
        ShowWindow(window->hwnd, mode == ShowMode::Minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
        return;
    }
    // As a click on the taskbar entry: a minimised window comes back at its
    // place, then the window takes the foreground.
    if (IsIconic(window->hwnd)) ShowWindow(window->hwnd, SW_RESTORE);
    SetForegroundWindow(window->hwnd);
}

}  // namespace platform
