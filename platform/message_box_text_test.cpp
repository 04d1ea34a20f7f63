/*
 * Runs wrapMessageText over a table of texts with the exact lines expected, then checks
 * messageGlyphOf at the edges of its ranges and the line limit on a very long list. Inputs are
 * UTF-8 while the expected lines hold Latin-1 bytes, so an é goes in as two bytes and comes out as
 * 0xE9.
 */
#include "platform/message_box_text.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

struct WrapCase {
    const char* name;
    const char* text;
    int32_t columns;
    int32_t maxLines;
    Lines lines;
};

TEST(MessageBoxText, WrapsDecodesAndCuts) {
    // Some literals are split, as in "\x01" "d", because a hex escape would otherwise swallow the
    // digit or letter after it. In the broken sequence 0xC3 is not followed by a continuation
    // byte, so it alone becomes '?' and the '(' after it is kept.
    const WrapCase cases[] = {
        {"short line", "Loading failed", 20, 10, {"Loading failed"}},
        {"line feeds end lines, the last adds none", "The following files are missing:\n- Package TUNES.RAR\n", 40, 10,
         {"The following files are missing:", "- Package TUNES.RAR"}},
        {"an empty line inside stays", "a\n\nb", 10, 10, {"a", "", "b"}},
        {"nothing at all is one empty line", "", 10, 10, {""}},
        {"wraps at the last space that fits", "one two three four", 9, 10, {"one two", "three", "four"}},
        {"a line exactly as wide as the box", "abcde fghij", 5, 10, {"abcde", "fghij"}},
        {"the spaces at a break are dropped", "abc    def", 5, 10, {"abc", "def"}},
        {"leading spaces of a line stay", "  ab", 10, 10, {"  ab"}},
        {"a word longer than a line is cut", "abcdefghijk xy", 4, 10, {"abcd", "efgh", "ijk", "xy"}},
        {"only leading spaces before a long word", "  abcdefgh", 4, 10, {"  ab", "cdef", "gh"}},
        {"Latin-1 letters are one glyph each", "caf\xC3\xA9 \xC3\xBC", 6, 10, {"caf\xE9 \xFC"}},
        {"beyond Latin-1 shows '?'", "\xE2\x82\xAC" "5 \xF0\x9F\x8E\xB5", 10, 10, {"?5 ?"}},
        {"a broken sequence shows '?' per byte", "a\xC3(b\xFF", 10, 10, {"a?(b?"}},
        {"tabs are spaces, other control characters vanish", "a\tb\rc\x01" "d", 10, 10, {"a bcd"}},
        {"past the most lines the last is ...", "1\n2\n3\n4\n5", 10, 3, {"1", "2", "..."}},
        {"wrapped lines count toward the most", "aaaa bbbb cccc", 4, 2, {"aaaa", "..."}},
        {"no columns at all wraps one a line", "ab", 0, 10, {"a", "b"}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrapMessageText(c.text, c.columns, c.maxLines), c.lines) << c.name;
}

TEST(MessageBoxText, GlyphOfEachKindOfCodePoint) {
    // 0xFF and 0x100 lie on either side of the Latin-1 limit, and 0xA0 is the first code after the
    // upper control range. A line feed gives 0 here because glyphLines acts on it before asking
    // for a glyph.
    const struct {
        uint32_t code;
        uint8_t glyph;
    } cases[] = {{'A', 'A'}, {' ', ' '}, {'\t', ' '}, {0xE9, 0xE9}, {0xFF, 0xFF}, {0x100, '?'},
                 {0x1F3B5, '?'}, {0x0A, 0}, {0x7F, 0}, {0x85, 0}, {0xA0, 0xA0}};
    for (const auto& c : cases) EXPECT_EQ(messageGlyphOf(c.code), c.glyph) << c.code;
}

TEST(MessageBoxText, TheLongestLoadingErrorFitsInTheBox) {
    // Every tune missing: the box stays bounded however long the list.
    std::string text = "The following files are missing:\n";
    // With the heading this makes 501 lines, each shorter than 60 glyphs, so the limit of 40 does
    // the cutting and not the wrapping.
    for (int i = 0; i < 500; i++) text += "- Tunes.Rar::tune" + std::to_string(i) + ".xm\n";
    const Lines lines = wrapMessageText(text.c_str(), messageBoxColumns, messageBoxMaxLines);
    ASSERT_EQ(lines.size(), static_cast<size_t>(messageBoxMaxLines));
    EXPECT_EQ(lines[1], "- Tunes.Rar::tune0.xm");
    EXPECT_EQ(lines.back(), "...");
}

}  // namespace
