// The layered path's frame bitmap: one DIB section a window, 32-bit rows
// top-down, selected into the window's memory DC while it lives, so that a
// frame that changed a little copies only that into it.
#include "platform/win32_window.h"

namespace platform::win32 {

FrameBitmap holdFrameBitmap(PlatformWindow* window, int32_t width, int32_t height) {
    if (window->frameBits && window->frameBitsWidth == width && window->frameBitsHeight == height)
        return FrameBitmap::Kept;
    releaseFrameBitmap(window);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: rows run top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // 0xAARRGGBB words, alpha included
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(window->windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return FrameBitmap::Missing;
    }
    window->frameBitmap = bitmap;
    window->memoryDcBitmap = SelectObject(window->memoryDc, bitmap);
    window->frameBits = static_cast<uint32_t*>(bits);
    window->frameBitsWidth = width;
    window->frameBitsHeight = height;
    return FrameBitmap::Made;
}

void releaseFrameBitmap(PlatformWindow* window) {
    window->layeredShown = false;
    if (!window->frameBitmap) return;
    SelectObject(window->memoryDc, window->memoryDcBitmap);
    DeleteObject(window->frameBitmap);
    window->frameBitmap = nullptr;
    window->memoryDcBitmap = nullptr;
    window->frameBits = nullptr;
    window->frameBitsWidth = 0;
    window->frameBitsHeight = 0;
}

}  // namespace platform::win32
