// The text of a message box the Linux layer draws itself, as lines of glyphs
// of its 8 × 8 font (res/message_font.h): one byte a glyph, the Latin-1 code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The longest line a box holds, and the most lines it shows.
inline constexpr int32_t messageBoxColumns = 60;
inline constexpr int32_t messageBoxMaxLines = 40;

// The glyph for Unicode code point `code`: Latin-1 as it is, a tab a space,
// anything else '?'; 0 for a control character, which shows nothing.
uint8_t messageGlyphOf(uint32_t code);

// Decodes UTF-8 `text` (a byte that starts no valid sequence shows as '?')
// and wraps it at spaces to lines of at most `columns` glyphs (at least 1):
// a word longer than a line is cut, the spaces where a line breaks are
// dropped, a line feed ends a line, and a last line feed adds no empty line.
// Past `maxLines` lines (0: no limit) the last one shown is "...".
std::vector<std::string> wrapMessageText(const char* text, int32_t columns, int32_t maxLines);
