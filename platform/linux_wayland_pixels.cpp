/*
 * Turns skin pixels into buffer pixels and works out which of them take the pointer. The functions
 * keep no state between calls: frames, masks and buffers belong to the caller, and frames and
 * masks are indexed by the same row width. A mask that insideOfAlpha has brought up to date can go
 * to inputRegionOf, which makes logical rectangles of its runs.
 */
#include "platform/linux_wayland_pixels.h"

#include <cstring>

#include "platform/display_scale.h"
#include "platform/premultiplied.h"
#include "platform/shape_runs.h"

namespace platform {

void convertFrame(const uint32_t* pixels, int32_t width, FrameRect area, const FrameConversion& conversion,
                  int32_t enlargement, uint32_t* target, size_t targetPitch) {
    if (area.empty()) return;
    const int32_t count = area.right - area.left;
    const size_t rowPixels = static_cast<size_t>(count) * static_cast<size_t>(enlargement);
    for (int32_t y = area.top; y < area.bottom; y++) {
        const size_t from = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(area.left);
        const uint32_t* source = pixels + from;
        // With area {1, 1, 3, 2}, an enlargement of 2 and a pitch of 8, the first pixel lands at 1
        // * 2 * 8 + 1 * 2 = 18.
        uint32_t* row = target + static_cast<size_t>(y) * static_cast<size_t>(enlargement) * targetPitch +
                        static_cast<size_t>(area.left) * static_cast<size_t>(enlargement);
        if (conversion.layered && conversion.constantAlpha == 255) {
            // Weighed by full opacity a pixel stays as it is: a plain copy.
            enlargeRow(source, count, enlargement, row, [](uint32_t p) { return p; });
        } else if (conversion.layered) {
            const uint32_t a = conversion.constantAlpha;
            enlargeRow(source, count, enlargement, row, [a](uint32_t p) { return weightPremultiplied(p, a); });
        } else if (conversion.inside) {
            const uint8_t* inside = conversion.inside + from;
            uint32_t* out = row;
            for (int32_t x = 0; x < count; x++) {
                // The frame's own top byte is overridden here: 0x7F445566 goes out as 0xFF445566
                // inside the shape and as 0 outside.
                const uint32_t p = inside[x] ? (source[x] | 0xFF000000u) : 0u;
                for (int32_t k = 0; k < enlargement; k++) *out++ = p;
            }
        } else {
            enlargeRow(source, count, enlargement, row, [](uint32_t p) { return p | 0xFF000000u; });
        }
        // The source row is converted once and its other enlargement - 1 buffer rows are copied
        // from the first. Only rowPixels are copied, so what lies beyond the area in each row
        // survives.
        for (int32_t k = 1; k < enlargement; k++)
            std::memcpy(row + static_cast<size_t>(k) * targetPitch, row, rowPixels * sizeof(uint32_t));
    }
}

bool insideOfAlpha(const uint32_t* pixels, int32_t width, FrameRect area, uint8_t* inside) {
    uint8_t differs = 0;
    for (int32_t y = area.top; y < area.bottom; y++) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (size_t i = row + static_cast<size_t>(area.left); i < row + static_cast<size_t>(area.right); i++) {
            const uint8_t now = (pixels[i] >> 24) != 0;
            // Any difference leaves a bit set, so a stored byte other than 0 or 1 counts as a
            // change too: 1 ^ 9 is 8.
            differs |= now ^ inside[i];
            inside[i] = now;
        }
    }
    return differs != 0;
}

std::vector<LogicalRect> inputRegionOf(const uint8_t* inside, int32_t width, int32_t height, const SurfaceScale& scale) {
    std::vector<LogicalRect> rects;
    for (const ShapeRun& run : shapeRuns(inside, width, height)) {
        const int32_t x = logicalOfSkin(run.x, scale);
        const int32_t y = logicalOfSkin(run.y, scale);
        // Both edges are converted and then subtracted, so neighbouring runs share an edge however
        // it rounds. At 1.5 logical pixels a skin pixel, row edges 0, 1, 2 become 0, 1, 3: heights
        // 1 and 2, with no gap.
        rects.push_back({x, y, logicalOfSkin(run.x + run.width, scale) - x, logicalOfSkin(run.y + 1, scale) - y});
    }
    return rects;
}

}  // namespace platform
