// The scale a Wayland surface is drawn at. The player composes its frames at
// the skin's size; the layer enlarges each skin pixel into `enlargement` ×
// `enlargement` buffer pixels, and tells the compositor how many buffer
// pixels make one of its logical pixels: by wl_surface.set_buffer_scale, or,
// where the compositor offers a fractional scale and a viewport, by the
// viewport's destination size (the compositor enlarges the rest of the way).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct SurfaceScale {
    int32_t enlargement = 1;     // buffer pixels per skin pixel
    int32_t bufferScale = 1;     // wl_surface.set_buffer_scale
    bool viewport = false;       // the logical size goes to a viewport instead
    int32_t bufferPerLogical = 1;  // buffer pixels per logical pixel
    bool operator==(const SurfaceScale&) const = default;
};

// The scale from `setting` (QUORREL_SCALE, may be null: a whole number from 1
// to 4 wins), else from the whole scales of the outputs the surface is on
// (`outputScales`, `count` of them: the largest; none known gives 1), or,
// when `fractional120` is above 0 (wp_fractional_scale_v1's preferred scale,
// in 120ths) and a viewport is offered, the largest whole factor not above
// it. The result never goes past maxDisplayScale.
SurfaceScale chooseSurfaceScale(const char* setting, const int32_t* outputScales, size_t count,
                                int32_t fractional120, bool viewportOffered);

// A surface-local logical coordinate (wl_fixed_t, 24.8) in skin pixels,
// rounded towards minus infinity.
int32_t skinPixelOfLogical(int32_t fixed, const SurfaceScale& scale);

// A length of skin pixels in logical pixels (the window's size, the input
// region's rectangles).
int32_t logicalOfSkin(int32_t skin, const SurfaceScale& scale);

}  // namespace platform
