// Showing frames, only what changed: the layered path copies the changed
// rectangles into the window's frame bitmap and has the system take only
// their bounding box from it (UpdateLayeredWindowIndirect's dirty
// rectangle; the whole bitmap where the system lacks that form); the region
// path copies each changed rectangle with StretchDIBits. A frame that
// changed nothing sends nothing. Either shows each pixel as a square of
// scale × scale screen pixels.
#include "platform/win32_window.h"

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

RECT scaled(FrameRect rect, int32_t scale) {
    return {rect.left * scale, rect.top * scale, rect.right * scale, rect.bottom * scale};
}

// Has the system show the frame bitmap: only `dirty` of it where the
// indirect form is there and `dirty` is given.
bool updateLayered(PlatformWindow* window, uint8_t constantAlpha, const RECT* dirty) {
    SIZE size = {window->frameBitsWidth, window->frameBitsHeight};
    POINT source = {0, 0};
    // Colour is premultiplied by alpha (AC_SRC_ALPHA); constantAlpha weighs
    // the whole window.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    const PresentCalls& calls = *window->presentCalls;
    if (!calls.updateLayeredWindowIndirect)
        return calls.updateLayeredWindow(window->hwnd, nullptr, nullptr, &size, window->memoryDc, &source, 0, &blend,
                                         ULW_ALPHA);
    UPDATELAYEREDWINDOWINFO info = {sizeof info, nullptr, nullptr, &size, window->memoryDc, &source, 0,
                                    &blend, ULW_ALPHA, dirty};
    return calls.updateLayeredWindowIndirect(window->hwnd, &info);
}

}  // namespace

void setWindowLayered(WindowHandle handle, bool layered) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return;
    LONG style = GetWindowLongA(window->hwnd, GWL_EXSTYLE);
    style = layered ? (style | WS_EX_LAYERED) : (style & ~static_cast<LONG>(WS_EX_LAYERED));
    SetWindowLongA(window->hwnd, GWL_EXSTYLE, style);
    // A window made layered shows nothing until its next update.
    window->layeredShown = false;
}

void presentLayered(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height,
                    uint8_t constantAlpha, FrameChanges changes) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window || !window->presentCalls->updateLayeredWindow || !pixels || width <= 0 || height <= 0) return;
    const int32_t scale = window->scale;
    const win32::FrameBitmap bitmap = win32::holdFrameBitmap(window, width * scale, height * scale);
    if (bitmap == win32::FrameBitmap::Missing) return;
    // The first frame, one of a new size or scale, and the first since the
    // window lost its picture show whole.
    const bool whole = changes.whole || bitmap == win32::FrameBitmap::Made || !window->layeredShown;
    const FrameRect box = win32::clipChanges(changes, whole, width, height, &window->changedRects);
    // A new opacity weighs every pixel shown: the system blends the whole
    // bitmap again, changed or not.
    const bool newAlpha = constantAlpha != window->shownAlpha;
    if (box.empty() && !newAlpha) return;
    GdiFlush();  // the system is done with the bitmap before it is written
    for (const FrameRect& rect : window->changedRects)
        win32::copyEnlarged(pixels, width, rect, scale, window->frameBits);
    const RECT dirty = scaled(box, scale);
    window->layeredShown = updateLayered(window, constantAlpha, whole || newAlpha ? nullptr : &dirty);
    window->shownAlpha = constantAlpha;
}

void paintOpaque(WindowHandle handle, const uint32_t* pixels, int32_t width, int32_t height, FrameChanges changes) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window || !pixels || width <= 0 || height <= 0) return;
    const int32_t scale = window->scale;
    const size_t enlargedSize = static_cast<size_t>(width) * static_cast<size_t>(height) *
                                static_cast<size_t>(scale) * static_cast<size_t>(scale);
    // Whole at a new size or scale. Where the system lost the window's
    // picture, its own paint (whole) comes at the next pump.
    const bool whole = changes.whole || (scale > 1 && window->enlarged.size() != enlargedSize);
    if (scale > 1) window->enlarged.resize(enlargedSize);
    win32::clipChanges(changes, whole, width, height, &window->changedRects);
    const int32_t stride = width * scale;
    for (const FrameRect& rect : window->changedRects) {
        // The rows of the rectangle, described as a picture of their own.
        const uint32_t* rows = pixels + static_cast<size_t>(rect.top) * static_cast<size_t>(width);
        if (scale > 1) {
            win32::copyEnlarged(pixels, width, rect, scale, window->enlarged.data());
            rows = window->enlarged.data() + static_cast<size_t>(rect.top) * scale * static_cast<size_t>(stride);
        }
        const RECT at = scaled(rect, scale);
        const int32_t columns = at.right - at.left, lines = at.bottom - at.top;
        FrameBitmapInfo info;
        win32::describeFrame(&info, stride, lines);
        window->presentCalls->stretchDIBits(window->windowDc, at.left, at.top, columns, lines, at.left, 0, columns,
                                            lines, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                            SRCCOPY);
    }
    if (whole) ValidateRect(window->hwnd, nullptr);
}

}  // namespace platform
