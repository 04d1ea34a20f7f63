/*
 * Finds the bounding rectangle of the pixels that differ between two frames, in one pass over the
 * rows: a differing row widens the left and right edges and moves the bottom to just past itself.
 */
#include "platform/linux_frame_damage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

FrameDamage findFrameDamage(const uint32_t* previous, const uint32_t* next, int32_t width,
                            int32_t height) {
    FrameDamage damage;
    if (!next || width <= 0 || height <= 0) return damage;
    if (!previous) return {0, 0, width, height};
    damage.left = width;
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    for (int32_t y = 0; y < height; y++) {
        const uint32_t* a = previous + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint32_t* b = next + static_cast<size_t>(y) * static_cast<size_t>(width);
        // Whole rows are compared first: most rows of a frame repeat.
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        // The row is known to differ somewhere, so both scans stop inside it.
        int32_t first = 0;
        while (a[first] == b[first]) first++;
        int32_t last = width - 1;
        while (a[last] == b[last]) last--;
        // Bottom is 0 only until the first differing row, as row y sets it to y + 1.
        if (damage.bottom == 0) damage.top = y;
        damage.bottom = y + 1;
        damage.left = std::min(damage.left, first);
        damage.right = std::max(damage.right, last + 1);
    }
    if (damage.bottom == 0) return {};
    return damage;
}

}  // namespace platform
