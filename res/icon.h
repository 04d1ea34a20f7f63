// The window icon in four sizes, rows top-down, 0xAARRGGBB with straight
// (not premultiplied) alpha.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<uint32_t, 16 * 16> icon16Pixels;
extern const std::array<uint32_t, 24 * 24> icon24Pixels;
extern const std::array<uint32_t, 32 * 32> icon32Pixels;
extern const std::array<uint32_t, 48 * 48> icon48Pixels;
