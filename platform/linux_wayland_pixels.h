// How the Wayland backend turns the player's frames into its buffers'
// pixels (wl_shm ARGB8888, premultiplied alpha), and which pixels belong to
// the window for its input region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/linux_surface_scale.h"
#include "platform/platform.h"

namespace platform {

struct FrameConversion {
    bool layered = false;            // the frame's own alpha counts
    uint8_t constantAlpha = 255;     // layered: the whole window's opacity, multiplied in
    const uint8_t* inside = nullptr; // not layered: the window's shape, frame-sized; null: all of it
};

// Writes the rectangle `area` (inside the frame) of the `width` pixels wide
// frame to `target` (buffer rows `targetPitch` pixels apart), each pixel a
// square of `enlargement` × `enlargement`: layered, the premultiplied pixel
// weighted by the constant alpha; otherwise opaque inside the shape and 0
// (transparent) outside it. The buffer's other pixels are left as they are.
void convertFrame(const uint32_t* pixels, int32_t width, FrameRect area, const FrameConversion& conversion,
                  int32_t enlargement, uint32_t* target, size_t targetPitch);

// One byte a pixel, 1 where the layered frame's alpha is not 0, 0 where it
// is: the part of the window that takes the pointer. Writes the rectangle
// `area` (inside the frame) of `inside`, which holds the whole frame's mask
// (`width` bytes a row); true when a byte there changed.
bool insideOfAlpha(const uint32_t* pixels, int32_t width, FrameRect area, uint8_t* inside);

// A rectangle of the surface in the compositor's logical pixels.
struct LogicalRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    bool operator==(const LogicalRect&) const = default;
};

// The input region of a window whose inside is `inside` (one byte a skin
// pixel, width × height): one rectangle per run of inside pixels, in the
// logical pixels of a surface drawn at `scale`.
std::vector<LogicalRect> inputRegionOf(const uint8_t* inside, int32_t width, int32_t height, const SurfaceScale& scale);

}  // namespace platform
