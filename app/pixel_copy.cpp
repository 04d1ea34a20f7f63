#include "app/pixel_copy.h"

#include <algorithm>

void copyPixels(Image* dst, int32_t dstX, int32_t dstY, const Image* src, int32_t srcX,
                int32_t srcY, int32_t width, int32_t height) {
    if (!dst || !src || !dst->pixels || !src->pixels) return;
    // Shift the rectangle's start until it lies inside both pictures, then cut
    // its end to both. 64-bit arithmetic keeps extreme positions from wrapping.
    int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY, w = width, h = height;
    const int64_t skipX = std::max({int64_t{0}, -dx, -sx});
    const int64_t skipY = std::max({int64_t{0}, -dy, -sy});
    dx += skipX, sx += skipX, w -= skipX;
    dy += skipY, sy += skipY, h -= skipY;
    w = std::min({w, int64_t{dst->width} - dx, int64_t{src->width} - sx});
    h = std::min({h, int64_t{dst->height} - dy, int64_t{src->height} - sy});
    if (w <= 0 || h <= 0) return;
    for (int64_t row = 0; row < h; ++row) {
        const uint32_t* from = src->pixels + (sy + row) * src->width + sx;
        std::copy(from, from + w, dst->pixels + (dy + row) * dst->width + dx);
    }
}
