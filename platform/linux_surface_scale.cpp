/*
 * Picks how many buffer pixels a skin pixel takes and how many make a logical pixel, then converts
 * between skin and logical coordinates with that pair. chooseSurfaceScale fills the SurfaceScale
 * that both converters read. They multiply in 64 bits before a single floor division, so they
 * round only once.
 */
#include "platform/linux_surface_scale.h"

#include <algorithm>

#include "platform/display_scale.h"

namespace platform {

namespace {

int32_t wholeScale(int32_t scale) { return std::clamp(scale, 1, maxDisplayScale); }

// Division rounding towards minus infinity.
int64_t floorDivide(int64_t value, int64_t by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

}  // namespace

SurfaceScale chooseSurfaceScale(const char* setting, const int32_t* outputScales, size_t count,
                                int32_t fractional120, bool viewportOffered) {
    SurfaceScale s;
    const bool fractional = fractional120 > 0 && viewportOffered;
    int32_t whole = 1;
    if (fractional) {
        whole = wholeScale(fractional120 / 120);
    } else {
        for (size_t i = 0; i < count; i++) whole = std::max(whole, wholeScale(outputScales[i]));
    }
    const int32_t set = scaleSetting(setting);
    s.enlargement = set ? set : whole;
    s.viewport = fractional;
    if (fractional) {
        s.bufferScale = 1;
        // Setting "3" with a preferred 250/120 gives enlargement 3 and 2 buffer pixels a logical
        // pixel.
        s.bufferPerLogical = whole;
    } else {
        // A buffer scale must divide the buffer's size; an enlargement it
        // does not divide goes out at buffer scale 1.
        s.bufferScale = s.enlargement % whole == 0 ? whole : 1;
        s.bufferPerLogical = s.bufferScale;
    }
    return s;
}

// 10.75 is 2752 in 24.8; at enlargement 3 and 2 buffer pixels a logical pixel, 5504 / 768 gives
// skin pixel 7.
int32_t skinPixelOfLogical(int32_t fixed, const SurfaceScale& scale) {
    return static_cast<int32_t>(
        floorDivide(static_cast<int64_t>(fixed) * scale.bufferPerLogical, int64_t{256} * scale.enlargement));
}

int32_t logicalOfSkin(int32_t skin, const SurfaceScale& scale) {
    return static_cast<int32_t>(floorDivide(static_cast<int64_t>(skin) * scale.enlargement, scale.bufferPerLogical));
}

}  // namespace platform
