/*
 * Turns UTF-8 into wrapped lines in two passes: glyphLines decodes and splits at line feeds, then
 * wrapLine breaks each of those lines by width. Decoding comes first so that one byte is one glyph
 * and string lengths can be compared with the column count.
 */
#include "platform/message_box_text.h"

#include <cstring>

#include "base/utf8_sequence.h"

uint8_t messageGlyphOf(uint32_t code) {
    // The tab is handled first because the control character test below would drop it.
    if (code == '\t') return ' ';
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return 0;
    return code <= 0xFF ? static_cast<uint8_t>(code) : '?';
}

namespace {

// The glyphs of `text`'s lines as the line feeds end them, not yet wrapped.
std::vector<std::string> glyphLines(const char* text) {
    std::vector<std::string> lines(1);
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    const size_t size = std::strlen(text);
    for (size_t i = 0; i < size;) {
        const size_t length = utf8SequenceLength(p + i, size - i);
        const uint32_t code = length ? utf8CodePoint(p + i, length) : '?';
        i += length ? length : 1;
        if (code == '\n') lines.emplace_back();
        else if (const uint8_t glyph = messageGlyphOf(code)) lines.back() += static_cast<char>(glyph);
    }
    // Drops just one empty line: "a\n\n" still gives "a" and an empty line.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// Breaks one line into pieces of at most `columns` glyphs, at its last space
// where there is one.
void wrapLine(const std::string& line, size_t columns, std::vector<std::string>& out) {
    size_t start = 0;
    const size_t first = out.size();
    while (line.size() - start > columns) {
        size_t end = start + columns, next = end;  // a hard cut inside one long word
        // The search includes the position just past the width, so in "abcde fghij" at 5 columns
        // the space at 5 keeps "abcde" whole.
        const size_t space = line.rfind(' ', start + columns);
        if (space != std::string::npos && space > start) {
            size_t trimmed = space;
            while (trimmed > start && line[trimmed - 1] == ' ') trimmed--;
            // With nothing but spaces before the break the hard cut stands, since breaking here
            // would put out an empty piece.
            if (trimmed > start) end = trimmed, next = space;
        }
        out.push_back(line.substr(start, end - start));
        start = next;
        while (start < line.size() && line[start] == ' ') start++;
    }
    // An empty line still yields one empty piece, but spaces skipped at the end of a wrapped line
    // add none.
    if (start < line.size() || out.size() == first) out.push_back(line.substr(start));
}

}  // namespace

std::vector<std::string> wrapMessageText(const char* text, int32_t columns, int32_t maxLines) {
    // At 0 columns wrapLine would never advance and so never end.
    const size_t width = columns < 1 ? 1 : static_cast<size_t>(columns);
    std::vector<std::string> wrapped;
    for (const std::string& line : glyphLines(text ? text : "")) {
        wrapLine(line, width, wrapped);
    }
    if (maxLines >= 1 && wrapped.size() > static_cast<size_t>(maxLines)) {
        wrapped.resize(static_cast<size_t>(maxLines));
        wrapped.back() = "...";
    }
    return wrapped;
}
