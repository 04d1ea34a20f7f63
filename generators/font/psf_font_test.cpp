#include "generators/font/psf_font.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// A PSF1 font whose glyph g has every row set to the low byte of (g + 1), so
// each glyph can be told from the others, optionally followed by a Unicode
// table giving each glyph the listed 16-bit entries (then 0xFFFF).
std::vector<uint8_t> makePsf1(uint8_t mode, uint8_t height,
                              std::initializer_list<std::pair<int, std::vector<uint16_t>>> table = {}) {
    const int count = (mode & 1) ? 512 : 256;
    std::vector<uint8_t> data = {0x36, 0x04, mode, height};
    for (int g = 0; g < count; g++)
        for (int r = 0; r < height; r++) data.push_back(static_cast<uint8_t>(g + 1));
    if (mode & 2) {
        for (int g = 0; g < count; g++) {
            for (const auto& [glyph, entries] : table)
                if (glyph == g)
                    for (uint16_t u : entries) {
                        data.push_back(static_cast<uint8_t>(u));
                        data.push_back(static_cast<uint8_t>(u >> 8));
                    }
            data.push_back(0xFF);
            data.push_back(0xFF);
        }
    }
    return data;
}

ItfGlyphs convert(const std::vector<uint8_t>& psf) {
    PsfFont font;
    ItfGlyphs glyphs{};
    std::string error;
    EXPECT_TRUE(parsePsf1(psf.data(), psf.size(), font, error)) << error;
    EXPECT_TRUE(makeItfGlyphs(font, glyphs, error)) << error;
    return glyphs;
}

TEST(PsfToItf, FontWithoutTableIsTakenInCodeOrderWithControlCodesBlank) {
    const ItfGlyphs glyphs = convert(makePsf1(0x00, 8));
    for (int r = 0; r < 8; r++) {
        EXPECT_EQ(glyphs[8 * 'A' + r], 'A' + 1);
        EXPECT_EQ(glyphs[8 * 0xE9 + r], 0xE9 + 1);  // é
        EXPECT_EQ(glyphs[8 * 0x0A + r], 0);         // line feed
        EXPECT_EQ(glyphs[8 * 0x85 + r], 0);         // C1 control
    }
}

TEST(PsfToItf, UnicodeTableDecidesWhichGlyphACodeGets) {
    // Glyph 3 shows 'A' (and U+0391, which the player cannot address); glyph
    // 300 of a 512-glyph font shows 'é'; glyph 7 only appears in a combining
    // sequence for 'B', which does not count; nothing shows 'C'.
    const ItfGlyphs glyphs = convert(makePsf1(
        0x03, 8, {{3, {'A', 0x391}}, {300, {0xE9}}, {7, {0xFFFE, 'B', 0x301}}}));
    EXPECT_EQ(glyphs[8 * 'A'], 3 + 1);
    EXPECT_EQ(glyphs[8 * 0xE9 + 7], static_cast<uint8_t>(300 + 1));
    EXPECT_EQ(glyphs[8 * 'B'], 0);
    EXPECT_EQ(glyphs[8 * 'C'], 0);
}

TEST(PsfToItf, RejectsDataItCannotUse) {
    std::vector<uint8_t> badMagic = makePsf1(0x00, 8);
    badMagic[1] = 0x05;
    std::vector<uint8_t> shortGlyphs = makePsf1(0x00, 8);
    shortGlyphs.resize(4 + 255 * 8);
    std::vector<uint8_t> shortTable = makePsf1(0x02, 8, {{65, {'A'}}});
    shortTable.resize(shortTable.size() - 1);
    const std::vector<uint8_t> zeroHeight = {0x36, 0x04, 0x00, 0x00};
    const std::vector<uint8_t> tooShort = {0x36, 0x04};

    const struct {
        const char* name;
        const std::vector<uint8_t>* data;
    } cases[] = {{"bad magic", &badMagic},        {"glyphs cut short", &shortGlyphs},
                 {"table cut short", &shortTable}, {"zero height", &zeroHeight},
                 {"header cut short", &tooShort}};
    for (const auto& c : cases) {
        PsfFont font;
        std::string error;
        EXPECT_FALSE(parsePsf1(c.data->data(), c.data->size(), font, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(PsfToItf, RefusesGlyphsThatAreNotEightRowsHigh) {
    const std::vector<uint8_t> tall = makePsf1(0x00, 16);
    PsfFont font;
    ItfGlyphs glyphs{};
    std::string error;
    ASSERT_TRUE(parsePsf1(tall.data(), tall.size(), font, error)) << error;
    EXPECT_FALSE(makeItfGlyphs(font, glyphs, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
