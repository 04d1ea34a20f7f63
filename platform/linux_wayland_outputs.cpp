// The compositor's outputs: each one's scale and current size, as wl_output
// tells them; the window's scale follows when one changes or goes.
#include "platform/linux_wayland_window.h"

namespace platform::wayland {

namespace {

void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t) {}

void outputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<Output*>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output->width = width;
    output->height = height;
}

void outputDone(void*, wl_output*) {
    if (Window* window = connection().window) updateWindowScale(*window);
}

void outputScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; }

const wl_output_listener outputListener{outputGeometry, outputMode, outputDone, outputScale, nullptr, nullptr};

}  // namespace

void addOutput(wl_output* bound, uint32_t name) {
    auto output = std::make_unique<Output>();
    output->name = name;
    output->output = bound;
    wl_output_add_listener(bound, &outputListener, output.get());
    connection().outputs.push_back(std::move(output));
}

// An output unplugged: the window is no longer on it.
void removeOutput(uint32_t name) {
    Connection& c = connection();
    for (auto it = c.outputs.begin(); it != c.outputs.end(); ++it) {
        if ((*it)->name != name) continue;
        if (c.window) std::erase(c.window->entered, it->get());
        wl_output_destroy((*it)->output);
        c.outputs.erase(it);
        if (c.window) updateWindowScale(*c.window);
        return;
    }
}

}  // namespace platform::wayland
