// Shared set-up of the window tests: the fake platform and the globals this
// folder shares with the player (the widget table, the mask, the activation)
// back at their start values, a sink that records the requests, and a small
// mask picture to hit.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image.h"
#include "testkit/fake_platform.h"
#include "window/command_sink.h"
#include "window/input.h"
#include "window/skin_window.h"
#include "window/widgets.h"

namespace window_test {

inline void resetAll() {
    fake::reset();
    for (Widget& w : widgetTable) w = Widget{};
    skinMask = nullptr;
    windowActive = true;
}

// The requests a window's input passed on, in order.
struct RecordingSink {
    std::vector<WindowRequest> requests;
    CommandSink sink() {
        return {this, [](void* self, WindowRequest r) { static_cast<RecordingSink*>(self)->requests.push_back(r); }};
    }
};

// A 32-bit picture over caller-kept pixels, filled with one colour.
struct MaskPicture {
    std::vector<uint32_t> pixels;
    Image image;
    MaskPicture(int32_t width, int32_t height, uint32_t fill)
        : pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {
        image.width = width;
        image.height = height;
        image.bitsPerPixel = 32;
        image.bytes = reinterpret_cast<uint8_t*>(pixels.data());
        image.pixels = pixels.data();
    }
    void fill(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour) {
        for (int32_t y = top; y < top + height; y++)
            for (int32_t x = left; x < left + width; x++) at(x, y) = colour;
    }
    uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * image.width + x]; }
};

}  // namespace window_test
