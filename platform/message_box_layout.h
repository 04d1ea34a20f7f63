// Where the parts of a message box the Linux layer draws itself go, in
// logical pixels (the buffer scale multiplies them): a title strip with the
// caption, the kind's mark, the text's lines of 8 × 8 glyphs, and an "OK"
// button centred below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BoxRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
bool rectContains(const BoxRect& rect, int32_t x, int32_t y);

struct BoxPoint {
    int32_t x = 0, y = 0;
};

inline constexpr int32_t messageLineHeight = 10;  // 8-pixel glyphs, 2 pixels apart
inline constexpr int32_t messageMarkSize = 16;
inline constexpr const char* messageButtonLabel = "OK";

struct MessageBoxLayout {
    int32_t width = 0, height = 0;
    BoxRect title;         // the strip the caption is written in; dragging it moves the box
    BoxPoint caption;      // the caption's first glyph
    BoxRect mark;
    BoxPoint text;         // the first line's first glyph
    BoxRect button;
    BoxPoint buttonLabel;  // the label's first glyph
};

// The box for text wrapped into `lines` (platform/message_box_text.h) under
// the caption's glyphs `caption`: wide enough for the longest of both, at
// least wide enough for a box that says little.
MessageBoxLayout layoutMessageBox(const std::vector<std::string>& lines, const std::string& caption);

// The top left pixel of glyph `column` of line `row` of the text.
BoxPoint textGlyphAt(const MessageBoxLayout& layout, int32_t row, int32_t column);
