// The marks a message box the Linux layer draws itself shows beside its text:
// a red disc with a white cross for an error, a blue disc with a white "i"
// for information. Each 16 × 16, rows top-down, 0xAARRGGBB with alpha 0 or 255.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t messageMarkPixelsSize = 16;
using MessageMarkPixels = std::array<uint32_t, messageMarkPixelsSize * messageMarkPixelsSize>;

extern const MessageMarkPixels errorMarkPixels;
extern const MessageMarkPixels infoMarkPixels;
