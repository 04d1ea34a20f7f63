/*
 * Computes the box's geometry from just the number and lengths of the text lines and the caption's
 * length. The width must be settled before the button can be centred in it, and the button's place
 * before its label and the total height can follow. Lengths are counted in bytes, so callers must
 * pass glyph strings of one byte a glyph, not UTF-8.
 */
#include "platform/message_box_layout.h"

#include <algorithm>

#include "res/message_font.h"

// The right and bottom edges are exclusive: x 10 with width 5 covers 10 to 14.
bool rectContains(const BoxRect& rect, int32_t x, int32_t y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

namespace {

constexpr int32_t margin = 12;
constexpr int32_t titleHeight = 18;
constexpr int32_t markGap = 10;  // between the mark and the text
constexpr int32_t minWidth = 200;
constexpr int32_t buttonWidth = 64, buttonHeight = 20;

int32_t glyphWidth(size_t glyphs) { return static_cast<int32_t>(glyphs) * messageGlyphSize; }

}  // namespace

MessageBoxLayout layoutMessageBox(const std::vector<std::string>& lines, const std::string& caption) {
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    MessageBoxLayout box;
    const int32_t bodyTop = titleHeight + margin;
    box.mark = {margin, bodyTop, messageMarkSize, messageMarkSize};
    box.text = {margin + messageMarkSize + markGap, bodyTop + (messageMarkSize - messageGlyphSize) / 2};
    const int32_t textHeight = static_cast<int32_t>(lines.size()) * messageLineHeight;
    // The text starts 4 pixels below the mark's top, so one line needs 4 + 10 = 14 and the mark's
    // 16 wins, while three lines need 34.
    const int32_t bodyHeight = std::max(messageMarkSize, box.text.y - bodyTop + textHeight);
    box.width = std::max({minWidth, box.text.x + glyphWidth(longest) + margin,
                          2 * margin + glyphWidth(caption.size())});
    box.title = {0, 0, box.width, titleHeight};
    box.caption = {margin, (titleHeight - messageGlyphSize) / 2};
    box.button = {(box.width - buttonWidth) / 2, bodyTop + bodyHeight + margin, buttonWidth, buttonHeight};
    const int32_t labelWidth = glyphWidth(std::char_traits<char>::length(messageButtonLabel));
    box.buttonLabel = {box.button.x + (buttonWidth - labelWidth) / 2,
                       box.button.y + (buttonHeight - messageGlyphSize) / 2};
    box.height = box.button.y + buttonHeight + margin;
    return box;
}

BoxPoint textGlyphAt(const MessageBoxLayout& layout, int32_t row, int32_t column) {
    return {layout.text.x + column * messageGlyphSize, layout.text.y + row * messageLineHeight};
}
