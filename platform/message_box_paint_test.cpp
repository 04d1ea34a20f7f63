/*
 * Paints whole boxes into memory and compares their pixels with the font and mark tables the
 * painter itself reads, so the tests check placement, colour and scale rather than artwork. paint
 * lays out and paints a picture, Painted::at reads it back in logical pixels, and glyphMismatches
 * counts the differences over one 8 × 8 cell. The first test looks at the font data directly, by
 * counting set bits.
 */
#include "platform/message_box_paint.h"

#include <gtest/gtest.h>

#include "res/message_font.h"
#include "res/message_marks.h"

namespace {

// Repeats the painter's colour for ButtonLook::Normal, which is private to its source file; a
// change there must be made here too.
constexpr uint32_t normalButton = 0xFFD0D0D0;

struct Painted {
    MessageBoxPicture picture;
    int32_t scale;
    std::vector<uint32_t> pixels;

    // The pixel at logical (x, y), after checking its whole block has it.
    uint32_t at(int32_t x, int32_t y) const {
        // Each read also tests the scaling: a block painted only in part, or spilled into by a
        // neighbour, fails an expectation although just its first pixel is returned.
        const int32_t stride = picture.layout.width * scale;
        const uint32_t first = pixels[(y * scale) * stride + x * scale];
        for (int32_t dy = 0; dy < scale; dy++)
            for (int32_t dx = 0; dx < scale; dx++)
                EXPECT_EQ(pixels[(y * scale + dy) * stride + x * scale + dx], first) << x << "," << y;
        return first;
    }
};

Painted paint(const std::vector<std::string>& lines, bool error, ButtonLook look, int32_t scale) {
    Painted p{{layoutMessageBox(lines, "Caption"), lines, "Caption", error, look}, scale, {}};
    // The buffer starts as 0, which is no opaque colour, so a pixel the painter misses cannot pass
    // for a painted one.
    p.pixels.assign(static_cast<size_t>(p.picture.layout.width * scale * p.picture.layout.height * scale), 0);
    paintMessageBox(p.picture, scale, p.pixels.data());
    return p;
}

// Counts the glyph's pixels at `at` that differ from the font: `ink` where
// its bit is set, `paper` where it is not.
int32_t glyphMismatches(const Painted& p, BoxPoint at, char glyph, uint32_t ink, uint32_t paper) {
    int32_t wrong = 0;
    const uint8_t* rows = &messageFontGlyphs[static_cast<uint8_t>(glyph) * messageGlyphSize];
    for (int32_t y = 0; y < messageGlyphSize; y++)
        for (int32_t x = 0; x < messageGlyphSize; x++)
            wrong += p.at(at.x + x, at.y + y) != ((rows[y] & (0x80 >> x)) ? ink : paper);
    return wrong;
}

int32_t inkOf(char glyph) {
    int32_t bits = 0;
    for (int32_t y = 0; y < messageGlyphSize; y++)
        bits += __builtin_popcount(messageFontGlyphs[static_cast<uint8_t>(glyph) * messageGlyphSize + y]);
    return bits;
}

TEST(MessageBoxPaint, TheGlyphTableHoldsTheFontsLetters) {
    // More than 4 set bits is a loose test that a glyph is not blank; its shape is not checked.
    for (char glyph : {'A', 'b', 'c', 'C', 'O', 'K', '?'}) EXPECT_GT(inkOf(glyph), 4) << glyph;
    EXPECT_EQ(inkOf(' '), 0);
    EXPECT_EQ(inkOf('\x01'), 0);  // control codes stay blank
    EXPECT_GT(inkOf('\xE9'), 4);  // a Latin-1 letter
}

TEST(MessageBoxPaint, GlyphsLandInTheirCellsAtEachScale) {
    for (int32_t scale : {1, 2, 3}) {
        const Painted p = paint({"Ab", "c"}, true, ButtonLook::Normal, scale);
        const MessageBoxLayout& box = p.picture.layout;
        EXPECT_EQ(glyphMismatches(p, textGlyphAt(box, 0, 0), 'A', messageTextColor, messageFaceColor), 0) << scale;
        EXPECT_EQ(glyphMismatches(p, textGlyphAt(box, 0, 1), 'b', messageTextColor, messageFaceColor), 0) << scale;
        EXPECT_EQ(glyphMismatches(p, textGlyphAt(box, 1, 0), 'c', messageTextColor, messageFaceColor), 0) << scale;
        EXPECT_EQ(glyphMismatches(p, box.caption, 'C', messageCaptionColor, messageTitleColor), 0) << scale;
        EXPECT_EQ(glyphMismatches(p, box.buttonLabel, 'O', messageTextColor, normalButton), 0) << scale;
        EXPECT_EQ(glyphMismatches(p, {box.buttonLabel.x + 8, box.buttonLabel.y}, 'K', messageTextColor, normalButton),
                  0)
            << scale;
    }
}

TEST(MessageBoxPaint, TheMarkFollowsTheKind) {
    for (bool error : {true, false}) {
        const Painted p = paint({"x"}, error, ButtonLook::Normal, 1);
        const MessageMarkPixels& mark = error ? errorMarkPixels : infoMarkPixels;
        const BoxRect& at = p.picture.layout.mark;
        int32_t wrong = 0;
        for (int32_t y = 0; y < messageMarkPixelsSize; y++)
            for (int32_t x = 0; x < messageMarkPixelsSize; x++) {
                const uint32_t want = mark[y * messageMarkPixelsSize + x];
                // Where the mark is transparent the face must show, so the table's own value would
                // be the wrong thing to expect there.
                wrong += p.at(at.x + x, at.y + y) != (want >> 24 ? want : messageFaceColor);
            }
        EXPECT_EQ(wrong, 0) << (error ? "error" : "information");
    }
    // Without this the loop above would also pass if both kinds held the same picture.
    EXPECT_NE(errorMarkPixels[8 * 16 + 2], infoMarkPixels[8 * 16 + 2]);  // the two discs differ in colour
}

TEST(MessageBoxPaint, APressedButtonIsDarkerWithItsLabelLowerRight) {
    const Painted normal = paint({"x"}, true, ButtonLook::Normal, 1);
    const Painted hovered = paint({"x"}, true, ButtonLook::Hovered, 1);
    const Painted pressed = paint({"x"}, true, ButtonLook::Pressed, 1);
    // The layout does not depend on the button's look, so the places taken from the pressed box
    // hold for all three pictures.
    const MessageBoxLayout& box = pressed.picture.layout;
    const BoxPoint inner{box.button.x + 2, box.button.y + 2};  // inside the frame, clear of the label
    EXPECT_NE(hovered.at(inner.x, inner.y), normal.at(inner.x, inner.y));
    const uint32_t face = pressed.at(inner.x, inner.y);
    EXPECT_LT(face & 0xFF, normal.at(inner.x, inner.y) & 0xFF);
    // The label has moved one pixel right and down, and its paper is the pressed face read above,
    // so that colour need not be repeated here.
    EXPECT_EQ(glyphMismatches(pressed, {box.buttonLabel.x + 1, box.buttonLabel.y + 1}, 'O', messageTextColor, face),
              0);
}

}  // namespace
