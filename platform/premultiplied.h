// Weighting a premultiplied 0xAARRGGBB pixel by a whole window's opacity:
// since colour is premultiplied by alpha, all four channels scale alike.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t weightChannel(uint32_t pixel, int shift, uint32_t alpha) {
    return (((pixel >> shift) & 0xFF) * alpha / 255) << shift;
}

// `alpha` from 0 (nothing shows) to 255 (the pixel as it is).
constexpr uint32_t weightPremultiplied(uint32_t pixel, uint32_t alpha) {
    return weightChannel(pixel, 24, alpha) | weightChannel(pixel, 16, alpha) | weightChannel(pixel, 8, alpha) |
           weightChannel(pixel, 0, alpha);
}

}  // namespace platform
