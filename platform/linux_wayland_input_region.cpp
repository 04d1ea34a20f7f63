// The Wayland window's input region, set before a commit only when it
// changed: on the layered path it follows the frame's alpha (the pixels
// that are not wholly transparent take the pointer), looked at again only
// where the frame going out changed; on the region path it is the shape
// set, or the whole surface, and no frame changes it.
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

// `inside` one byte a skin pixel of a width × height frame; null: the
// whole surface.
void applyInputRegion(Window& window, const uint8_t* inside, int32_t width, int32_t height) {
    if (!inside) {
        wl_surface_set_input_region(window.surface, nullptr);
        return;
    }
    wl_region* region = wl_compositor_create_region(connection().compositor);
    for (const LogicalRect& r : inputRegionOf(inside, width, height, window.scale))
        wl_region_add(region, r.x, r.y, r.width, r.height);
    wl_surface_set_input_region(window.surface, region);
    wl_region_destroy(region);
}

}  // namespace

void updateInputRegion(Window& window, const uint32_t* pixels, int32_t width, int32_t height, bool layered,
                       const std::vector<FrameRect>& changed) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!layered) {
        if (window.regionSet == InputRegionSet::Shape) return;
        applyInputRegion(window, window.shape.size() == count ? window.shape.data() : nullptr, width, height);
        window.regionSet = InputRegionSet::Shape;
        return;
    }
    bool differs = false;
    if (window.alphaInside.size() != count) {
        window.alphaInside.assign(count, 0);
        differs = insideOfAlpha(pixels, width, {0, 0, width, height}, window.alphaInside.data());
    } else {
        for (const FrameRect& r : changed) differs |= insideOfAlpha(pixels, width, r, window.alphaInside.data());
    }
    if (!differs && window.regionSet == InputRegionSet::Alpha) return;
    applyInputRegion(window, window.alphaInside.data(), width, height);
    window.regionSet = InputRegionSet::Alpha;
}

}  // namespace platform::wayland
