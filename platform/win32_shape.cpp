// The window's shape: a window region of one rectangle per run of inside
// pixels.
#include "platform/win32_window.h"

#include "platform/shape_runs.h"

namespace platform {

void setWindowShape(WindowHandle handle, const uint8_t* inside, int32_t width, int32_t height) {
    PlatformWindow* window = win32::recordOf(handle);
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

}  // namespace platform
