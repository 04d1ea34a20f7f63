// The Win32 popup window: class and window creation, the window region, the
// layered style, and the two ways a frame reaches the screen
// (UpdateLayeredWindow, StretchDIBits).
#include "platform/win32_window.h"

#include <vector>

#include "platform/shape_runs.h"

namespace platform {

namespace win32 {

void describeFrame(FrameBitmapInfo* info, int32_t width, int32_t height) {
    *info = {};
    info->header.biSize = sizeof(BITMAPINFOHEADER);
    info->header.biWidth = width;
    info->header.biHeight = -height;  // negative: rows run top-down
    info->header.biPlanes = 1;
    info->header.biBitCount = 32;
    info->header.biCompression = BI_BITFIELDS;
    info->masks[0] = 0x00FF0000;  // red
    info->masks[1] = 0x0000FF00;  // green
    info->masks[2] = 0x000000FF;  // blue
    info->masks[3] = 0xFF000000;  // alpha
}

}  // namespace win32

namespace {

PlatformWindow* recordOf(WindowHandle handle) {
    auto* window = reinterpret_cast<PlatformWindow*>(handle);
    return window && window->hwnd ? window : nullptr;
}

using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                            BLENDFUNCTION*, DWORD);

UpdateLayeredWindowFn updateLayeredWindowOperation() {
    static auto fn = reinterpret_cast<UpdateLayeredWindowFn>(
        reinterpret_cast<void*>(win32::user32Operation("UpdateLayeredWindow")));
    return fn;
}

}  // namespace

WindowHandle createPopupWindow(const char* title, int32_t left, int32_t top, int32_t width,
                               int32_t height, WindowProc proc, int iconResource) {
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

    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, WS_POPUP, FALSE);

    auto* window = new PlatformWindow;
    window->proc = proc;
    // The record reaches the class procedure with WM_NCCREATE, so messages
    // sent during creation already find it.
    HWND hwnd = CreateWindowExA(0, name, name, WS_POPUP, left, top, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, instance, window);
    if (!hwnd) {
        delete window;
        return nullptr;
    }
    window->hwnd = hwnd;
    window->windowDc = GetDC(hwnd);
    window->memoryDc = CreateCompatibleDC(window->windowDc);
    return reinterpret_cast<WindowHandle>(window);
}

void destroyWindow(WindowHandle handle) {
    PlatformWindow* window = recordOf(handle);
    if (!window) return;
    HWND hwnd = window->hwnd;
    if (window->memoryDc) DeleteDC(window->memoryDc);
    ReleaseDC(hwnd, window->windowDc);
    window->memoryDc = nullptr;
    window->windowDc = nullptr;
    // Messages sent while the window goes (deactivation among them) still
    // reach the procedure; WM_NCDESTROY unhooks the record.
    DestroyWindow(hwnd);
    window->hwnd = nullptr;
    delete window;
}

void showWindow(WindowHandle handle, ShowMode mode) {
    PlatformWindow* window = recordOf(handle);
    if (!window) return;
    ShowWindow(window->hwnd, mode == ShowMode::Minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
}

void setWindowShape(WindowHandle handle, const uint8_t* inside, int32_t width, int32_t height) {
    PlatformWindow* window = recordOf(handle);
    if (!window) return;
    // One rectangle per horizontal run of inside pixels; the runs never
    // overlap, so combining them by exclusive-or adds each one.
    HRGN region = nullptr;
    for (const ShapeRun& run : shapeRuns(inside, width, height)) {
        HRGN piece = CreateRectRgn(run.x, run.y, run.x + run.width, run.y + 1);
        if (!region) {
            region = piece;
            continue;
        }
        CombineRgn(region, region, piece, RGN_XOR);
        DeleteObject(piece);
    }
    // The system owns the region once it is set; null restores the rectangle.
    if (!SetWindowRgn(window->hwnd, region, TRUE) && region) DeleteObject(region);
}

void setWindowLayered(WindowHandle handle, bool layered) {
    PlatformWindow* window = recordOf(handle);
    if (!window) return;
    LONG style = GetWindowLongA(window->hwnd, GWL_EXSTYLE);
    style = layered ? (style | WS_EX_LAYERED) : (style & ~static_cast<LONG>(WS_EX_LAYERED));
    SetWindowLongA(window->hwnd, GWL_EXSTYLE, style);
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha) {
    PlatformWindow* window = recordOf(handle);
    UpdateLayeredWindowFn update = updateLayeredWindowOperation();
    if (!window || !update || !pixels || width <= 0 || height <= 0) return;
    FrameBitmapInfo info;
    win32::describeFrame(&info, width, height);
    // A device bitmap holding the frame, alpha bytes included, lives only for
    // this call.
    HBITMAP bitmap = CreateDIBitmap(window->windowDc, &info.header, CBM_INIT, pixels,
                                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    if (!bitmap) return;
    HGDIOBJ previous = SelectObject(window->memoryDc, bitmap);
    SIZE size = {width, height};
    POINT source = {0, 0};
    // Colour is premultiplied by alpha (AC_SRC_ALPHA); constantAlpha weighs
    // the whole window.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    update(window->hwnd, nullptr, nullptr, &size, window->memoryDc, &source, 0, &blend, ULW_ALPHA);
    SelectObject(window->memoryDc, previous);
    DeleteObject(bitmap);
}

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height) {
    PlatformWindow* window = recordOf(handle);
    if (!window || !pixels || width <= 0 || height <= 0) return;
    FrameBitmapInfo info;
    win32::describeFrame(&info, width, height);
    StretchDIBits(window->windowDc, 0, 0, width, height, 0, 0, width, height, pixels,
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    ValidateRect(window->hwnd, nullptr);
}

}  // namespace platform
