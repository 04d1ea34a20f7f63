// The system operations that show frames, as a table the window record
// points to: the system's own, or a test's that notes each call before it
// passes it on.
#pragma once

#include <windows.h>

struct PresentCalls {
    // USER32's layered-window updates, looked up by name: null where the
    // system lacks one (the indirect form came after the other).
    BOOL(WINAPI* updateLayeredWindow)(HWND window, HDC screen, POINT* place, SIZE* size, HDC source,
                                      POINT* sourcePoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
    BOOL(WINAPI* updateLayeredWindowIndirect)(HWND window, const UPDATELAYEREDWINDOWINFO* info);
    // GDI32's copy of device-independent pixels into a device context.
    int(WINAPI* stretchDIBits)(HDC target, int left, int top, int width, int height, int sourceLeft,
                               int sourceTop, int sourceWidth, int sourceHeight, const void* bits,
                               const BITMAPINFO* info, UINT usage, DWORD operation);
};

namespace platform::win32 {

// The system's own operations.
const PresentCalls& systemPresentCalls();

}  // namespace platform::win32
