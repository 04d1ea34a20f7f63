// The window's shape: a window region of one rectangle per run of inside
// pixels, enlarged by the display scale. The shape is kept, so that a
// change of scale shapes the window anew.
#include "platform/win32_window.h"

#include "platform/display_scale.h"
#include "platform/shape_runs.h"

namespace platform {

namespace win32 {

void applyShape(PlatformWindow* window) {
    // One rectangle per horizontal run of inside pixels; the runs never
    // overlap, so combining them by exclusive-or adds each one.
    HRGN region = nullptr;
    if (!window->shape.empty()) {
        const std::vector<ShapeRun> runs =
            enlargeRuns(shapeRuns(window->shape.data(), window->shapeWidth, window->shapeHeight), window->scale);
        for (const ShapeRun& run : runs) {
            HRGN piece = CreateRectRgn(run.x, run.y, run.x + run.width, run.y + 1);
            if (!region) {
                region = piece;
                continue;
            }
            CombineRgn(region, region, piece, RGN_XOR);
            DeleteObject(piece);
        }
    }
    // The system owns the region once it is set; null restores the rectangle.
    if (!SetWindowRgn(window->hwnd, region, TRUE) && region) DeleteObject(region);
}

}  // namespace win32

void setWindowShape(WindowHandle handle, const uint8_t* inside, int32_t width, int32_t height) {
    PlatformWindow* window = win32::recordOf(handle);
    if (!window) return;
    if (inside && width > 0 && height > 0) {
        window->shape.assign(inside, inside + static_cast<size_t>(width) * static_cast<size_t>(height));
        window->shapeWidth = width;
        window->shapeHeight = height;
    } else {
        window->shape.clear();
    }
    win32::applyShape(window);
}

}  // namespace platform
