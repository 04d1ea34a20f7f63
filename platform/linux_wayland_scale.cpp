// The Wayland window's scale: it follows the outputs the surface is on
// (wl_surface.enter and leave, each output's wl_output.scale) and, where
// the compositor offers it with a viewport, its preferred fractional scale
// (linux_surface_scale.h chooses); the window's logical size, its input
// region, its next frame and the cursor follow a change.
#include <algorithm>

#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

const Output* outputOf(wl_output* output) {
    for (const auto& known : connection().outputs)
        if (known->output == output) return known.get();
    return nullptr;
}

void surfaceEnter(void* data, wl_surface*, wl_output* output) {
    auto* window = static_cast<Window*>(data);
    const Output* known = outputOf(output);
    if (!known || std::find(window->entered.begin(), window->entered.end(), known) != window->entered.end()) return;
    window->entered.push_back(known);
    updateWindowScale(*window);
}

void surfaceLeave(void* data, wl_surface*, wl_output* output) {
    auto* window = static_cast<Window*>(data);
    std::erase(window->entered, outputOf(output));
    updateWindowScale(*window);
}

const wl_surface_listener surfaceListener{surfaceEnter, surfaceLeave};

void preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    auto* window = static_cast<Window*>(data);
    window->preferredScale120 = static_cast<int32_t>(std::min<uint32_t>(scale, 120 * 16));
    updateWindowScale(*window);
}

const wp_fractional_scale_v1_listener fractionalScaleListener{preferredScale};

// The window's size as the compositor counts it.
void setLogicalSize(Window& window) {
    const int32_t width = logicalOfSkin(window.width, window.scale);
    const int32_t height = logicalOfSkin(window.height, window.scale);
    xdg_toplevel_set_min_size(window.toplevel, width, height);
    xdg_toplevel_set_max_size(window.toplevel, width, height);
    if (window.viewport) wp_viewport_set_destination(window.viewport, width, height);
}

}  // namespace

void watchSurfaceOutputs(Window& window) { wl_surface_add_listener(window.surface, &surfaceListener, &window); }

void watchFractionalScale(Window& window) {
    wp_fractional_scale_v1_add_listener(window.fractionalScale, &fractionalScaleListener, &window);
}

void updateWindowScale(Window& window) {
    const Connection& c = connection();
    std::vector<int32_t> scales;
    for (const Output* output : window.entered) scales.push_back(output->scale);
    // Before the surface is on an output, the outputs there are tell.
    if (scales.empty())
        for (const auto& output : c.outputs) scales.push_back(output->scale);
    const SurfaceScale scale = chooseSurfaceScale(c.scaleSetting.c_str(), scales.data(), scales.size(),
                                                  window.preferredScale120, window.viewport != nullptr);
    if (scale == window.scale && window.book.valid) return;
    window.scale = scale;
    window.book.valid = false;
    window.regionSet = InputRegionSet::None;
    setLogicalSize(window);
    showCursor();
}

}  // namespace platform::wayland
