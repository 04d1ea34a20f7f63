// How the Wayland backend turns the player's frames into its buffers'
// pixels (wl_shm ARGB8888, premultiplied alpha), and which pixels belong to
// the window for its input region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/linux_surface_scale.h"

namespace platform {

struct FrameConversion {
    bool layered = false;            // the frame's own alpha counts
    uint8_t constantAlpha = 255;     // layered: the whole window's opacity, multiplied in
    const uint8_t* inside = nullptr; // not layered: the window's shape, frame-sized; null: all of it
};

// Rows `top` to `bottom` (exclusive) of a frame.
struct FrameRows {
    int32_t top;
    int32_t bottom;
};

// Writes `rows` of the `width` pixels wide frame to `target` (buffer rows
// `targetPitch` pixels apart), each pixel a square of `enlargement` ×
// `enlargement`: layered, the premultiplied pixel weighted by the constant
// alpha; otherwise opaque inside the shape and 0 (transparent) outside it.
// The buffer's other rows are left as they are.
void convertFrame(const uint32_t* pixels, int32_t width, FrameRows rows, const FrameConversion& conversion,
                  int32_t enlargement, uint32_t* target, size_t targetPitch);

// The rows of both `a` and `b`, and those between; empty ones count as none.
FrameRows uniteRows(FrameRows a, FrameRows b);

// What each of a window's buffers holds of the frame shown last: `stale`
// the rows it holds from an older frame (all of them in a buffer just made,
// none in the one just written).
struct BufferRows {
    FrameRows stale{0, 0};
};

// A frame whose `changed` rows differ from the last one goes to buffer
// `written` of `count`: the rows to write there (the changed ones and its
// stale ones), noted for every buffer.
FrameRows writeRows(BufferRows* buffers, size_t count, size_t written, FrameRows changed);

// One byte a pixel, non-zero where the layered frame's alpha is not 0: the
// part of the window that takes the pointer. Writes `rows` of `inside`,
// which holds the whole frame's mask (`width` bytes a row).
void insideOfAlpha(const uint32_t* pixels, int32_t width, FrameRows rows, uint8_t* inside);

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
