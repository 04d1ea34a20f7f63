// The window icon in four sizes, rows top-down, 0xAARRGGBB with straight
// (not premultiplied) alpha.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

extern const std::array<uint32_t, 16 * 16> icon16Pixels;
extern const std::array<uint32_t, 24 * 24> icon24Pixels;
extern const std::array<uint32_t, 32 * 32> icon32Pixels;
extern const std::array<uint32_t, 48 * 48> icon48Pixels;

// The largest size drawIcon draws.
constexpr int32_t maxIconSize = 1024;

// The same icon drawn at size × size pixels (the desktop's larger sizes):
// rows top-down, straight alpha; empty for a size outside 1 to maxIconSize.
std::vector<uint32_t> drawIcon(int32_t size);
