#include "platform/linux_wayland_pixels.h"

#include <algorithm>
#include <cstring>

#include "platform/display_scale.h"
#include "platform/premultiplied.h"
#include "platform/shape_runs.h"

namespace platform {

void convertFrame(const uint32_t* pixels, int32_t width, FrameRows rows, const FrameConversion& conversion,
                  int32_t enlargement, uint32_t* target, size_t targetPitch) {
    const size_t rowPixels = static_cast<size_t>(width) * static_cast<size_t>(enlargement);
    for (int32_t y = rows.top; y < rows.bottom; y++) {
        const size_t from = static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint32_t* source = pixels + from;
        uint32_t* row = target + static_cast<size_t>(y) * static_cast<size_t>(enlargement) * targetPitch;
        if (conversion.layered) {
            const uint32_t a = conversion.constantAlpha;
            enlargeRow(source, width, enlargement, row, [a](uint32_t p) { return weightPremultiplied(p, a); });
        } else if (conversion.inside) {
            const uint8_t* inside = conversion.inside + from;
            uint32_t* out = row;
            for (int32_t x = 0; x < width; x++) {
                const uint32_t p = inside[x] ? (source[x] | 0xFF000000u) : 0u;
                for (int32_t k = 0; k < enlargement; k++) *out++ = p;
            }
        } else {
            enlargeRow(source, width, enlargement, row, [](uint32_t p) { return p | 0xFF000000u; });
        }
        for (int32_t k = 1; k < enlargement; k++)
            std::memcpy(row + static_cast<size_t>(k) * targetPitch, row, rowPixels * sizeof(uint32_t));
    }
}

FrameRows uniteRows(FrameRows a, FrameRows b) {
    if (a.bottom <= a.top) return b;
    if (b.bottom <= b.top) return a;
    return {std::min(a.top, b.top), std::max(a.bottom, b.bottom)};
}

FrameRows writeRows(BufferRows* buffers, size_t count, size_t written, FrameRows changed) {
    const FrameRows rows = uniteRows(changed, buffers[written].stale);
    for (size_t i = 0; i < count; i++)
        buffers[i].stale = i == written ? FrameRows{0, 0} : uniteRows(buffers[i].stale, changed);
    return rows;
}

void insideOfAlpha(const uint32_t* pixels, int32_t width, FrameRows rows, uint8_t* inside) {
    const size_t from = static_cast<size_t>(rows.top) * static_cast<size_t>(width);
    const size_t to = static_cast<size_t>(rows.bottom) * static_cast<size_t>(width);
    for (size_t i = from; i < to; i++) inside[i] = (pixels[i] >> 24) != 0;
}

std::vector<LogicalRect> inputRegionOf(const uint8_t* inside, int32_t width, int32_t height, const SurfaceScale& scale) {
    std::vector<LogicalRect> rects;
    for (const ShapeRun& run : shapeRuns(inside, width, height)) {
        const int32_t x = logicalOfSkin(run.x, scale);
        const int32_t y = logicalOfSkin(run.y, scale);
        rects.push_back({x, y, logicalOfSkin(run.x + run.width, scale) - x, logicalOfSkin(run.y + 1, scale) - y});
    }
    return rects;
}

}  // namespace platform
