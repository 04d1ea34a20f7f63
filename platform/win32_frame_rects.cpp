// The rectangles a frame changed: clipped to the frame, and copied enlarged
// into the frame as the window shows it.
#include "platform/win32_window.h"

#include <algorithm>

#include "platform/display_scale.h"

namespace platform::win32 {

// Clips a frame's changes into a reused list and returns their bounding box, both in unenlarged
// pixels; copyEnlarged then takes those rectangles one at a time. It does no bounds checks, so its
// rectangles must already be clipped.
FrameRect clipChanges(FrameChanges changes, bool whole, int32_t width, int32_t height,
                      std::vector<FrameRect>* rects) {
    rects->clear();
    if (whole) {
        rects->push_back({0, 0, width, height});
        return rects->back();
    }
    FrameRect box;
    for (int32_t i = 0; changes.rects && i < changes.count; i++) {
        const FrameRect rect = clipRect(changes.rects[i], width, height);
        // A rectangle wholly outside, such as {50, 40, 60, 50} in a 40 × 30 frame, must not
        // stretch the box.
        if (rect.empty()) continue;
        box = uniteRects(box, rect);
        rects->push_back(rect);
    }
    return box;
}

void copyEnlarged(const uint32_t* pixels, int32_t width, FrameRect rect, int32_t scale, uint32_t* target) {
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(scale);
    const size_t columns = static_cast<size_t>(rect.right - rect.left) * static_cast<size_t>(scale);
    for (int32_t y = rect.top; y < rect.bottom; y++) {
        // With width 40, scale 2 and rectangle {5, 4, 17, 11}, the first row starts at 4 * 2 * 80
        // + 10 = 650.
        uint32_t* row = target + static_cast<size_t>(y) * static_cast<size_t>(scale) * stride +
                        static_cast<size_t>(rect.left) * static_cast<size_t>(scale);
        enlargeRow(pixels + static_cast<size_t>(y) * static_cast<size_t>(width) + rect.left, rect.right - rect.left,
                   scale, row, [](uint32_t pixel) { return pixel; });
        // The row just enlarged is repeated below itself; at scale 1 nothing is left to repeat.
        for (int32_t k = 1; k < scale; k++) std::copy(row, row + columns, row + stride * static_cast<size_t>(k));
    }
}

}  // namespace platform::win32
