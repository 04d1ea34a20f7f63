// Showing frames: the layered path hands a device bitmap of the frame to
// UpdateLayeredWindow (looked up by name in USER32); the region path copies
// the frame with StretchDIBits. Either shows each pixel as a square of
// scale × scale screen pixels.
#include "platform/win32_window.h"

#include <algorithm>

#include "platform/display_scale.h"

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

// The frame as the screen shows it: the frame itself at scale 1, else each
// pixel repeated into the window's enlarged frame.
const uint32_t* framePixels(PlatformWindow* window, const uint32_t* pixels, int32_t width, int32_t height) {
    const int32_t scale = window->scale;
    if (scale == 1) return pixels;
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(scale);
    window->enlarged.resize(row * static_cast<size_t>(height) * static_cast<size_t>(scale));
    uint32_t* target = window->enlarged.data();
    for (int32_t y = 0; y < height; y++) {
        enlargeRow(pixels + static_cast<size_t>(y) * static_cast<size_t>(width), width, scale, target,
                   [](uint32_t pixel) { return pixel; });
        for (int32_t k = 1; k < scale; k++) std::copy(target, target + row, target + row * static_cast<size_t>(k));
        target += row * static_cast<size_t>(scale);
    }
    return window->enlarged.data();
}

using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                            BLENDFUNCTION*, DWORD);

UpdateLayeredWindowFn updateLayeredWindowOperation() {
    static auto fn = reinterpret_cast<UpdateLayeredWindowFn>(
        reinterpret_cast<void*>(win32::user32Operation("UpdateLayeredWindow")));
    return fn;
}

}  // namespace

void setWindowLayered(WindowHandle handle, bool layered) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return;
    LONG style = GetWindowLongA(window->hwnd, GWL_EXSTYLE);
    style = layered ? (style | WS_EX_LAYERED) : (style & ~static_cast<LONG>(WS_EX_LAYERED));
    SetWindowLongA(window->hwnd, GWL_EXSTYLE, style);
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges) {
    PlatformWindow* window = win32::recordOf(handle);
    UpdateLayeredWindowFn update = updateLayeredWindowOperation();
    if (!window || !update || !pixels || width <= 0 || height <= 0) return;
    const uint32_t* shown = framePixels(window, pixels, width, height);
    width *= window->scale;
    height *= window->scale;
    FrameBitmapInfo info;
    win32::describeFrame(&info, width, height);
    // A device bitmap holding the frame, alpha bytes included, lives only for
    // this call.
    HBITMAP bitmap = CreateDIBitmap(window->windowDc, &info.header, CBM_INIT, shown,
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

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height, FrameChanges) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window || !pixels || width <= 0 || height <= 0) return;
    const uint32_t* shown = framePixels(window, pixels, width, height);
    width *= window->scale;
    height *= window->scale;
    FrameBitmapInfo info;
    win32::describeFrame(&info, width, height);
    StretchDIBits(window->windowDc, 0, 0, width, height, 0, 0, width, height, shown,
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    ValidateRect(window->hwnd, nullptr);
}

}  // namespace platform
