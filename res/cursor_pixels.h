// The pixels of the three pointer cursors (arrow, pointing hand, pressing hand),
// each 32 × 32, rows top-down, 0xAARRGGBB with alpha 0 or 255. Their hot spots
// are listed with them in the resource table.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t cursorSize = 32;
using CursorPixels = std::array<uint32_t, cursorSize * cursorSize>;

extern const CursorPixels cursorArrowPixels;
extern const CursorPixels cursorPointPixels;
extern const CursorPixels cursorPressPixels;
