// The glyphs the Linux layer's message box writes with: 256 glyphs of 8 × 8
// pixels, character code c read as the Latin-1 code point c, glyph c at byte
// 8 × c, one byte a row, bit 7 the leftmost pixel. The build makes the table
// from the same console font as the player's default.itf.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t messageGlyphSize = 8;
using MessageFontGlyphs = std::array<uint8_t, 256 * messageGlyphSize>;

extern const MessageFontGlyphs messageFontGlyphs;
