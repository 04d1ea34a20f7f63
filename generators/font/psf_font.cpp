/*
 * Turns the bytes of a PSF1 font into a fixed table of 256 glyphs in two steps. parsePsf1 checks
 * the lengths and splits the data into glyph rows and code points per glyph; makeItfGlyphs then
 * looks up a glyph for each character code. The second step indexes the vectors without checking
 * their sizes, so it needs a font that parsePsf1 accepted.
 */
#include "generators/font/psf_font.h"

namespace {

constexpr uint8_t psf1Magic0 = 0x36, psf1Magic1 = 0x04;
constexpr uint8_t mode512 = 0x01, modeHasTable = 0x02, modeHasSequences = 0x04;
constexpr uint16_t tableSequenceStart = 0xFFFE, tableGlyphEnd = 0xFFFF;

bool fail(std::string& error, const char* why) {
    error = why;
    return false;
}

}  // namespace

bool parsePsf1(const uint8_t* data, size_t size, PsfFont& font, std::string& error) {
    if (size < 4 || data[0] != psf1Magic0 || data[1] != psf1Magic1)
        return fail(error, "not a PSF1 font (magic 36 04 missing)");
    const uint8_t mode = data[2];
    // Clears a reused font, whose old Unicode table would otherwise survive when this data has
    // none.
    font = PsfFont{};
    font.glyphCount = (mode & mode512) ? 512 : 256;
    font.height = data[3];
    if (font.height == 0) return fail(error, "glyph height 0");
    const size_t glyphBytes = static_cast<size_t>(font.glyphCount) * font.height;
    // The size check above keeps `size - 4` from wrapping; 256 glyphs of 8 rows need 2052 bytes in
    // all.
    if (size - 4 < glyphBytes) return fail(error, "font data ends inside the glyphs");
    font.glyphs.assign(data + 4, data + 4 + glyphBytes);

    if (!(mode & (modeHasTable | modeHasSequences))) return true;
    font.unicode.resize(font.glyphCount);
    size_t pos = 4 + glyphBytes;
    for (int g = 0; g < font.glyphCount; g++) {
        bool inSequence = false;  // code points after 0xFFFE spell one combined character
        for (;;) {
            // `pos` never passes `size`, as it moves by 2 only after this check, so the
            // subtraction cannot wrap.
            if (size - pos < 2) return fail(error, "font data ends inside the Unicode table");
            const uint16_t u = static_cast<uint16_t>(data[pos] | data[pos + 1] << 8);
            pos += 2;
            if (u == tableGlyphEnd) break;
            if (u == tableSequenceStart) {
                inSequence = true;
                continue;
            }
            if (!inSequence) font.unicode[g].push_back(u);
        }
    }
    return true;
}

bool makeItfGlyphs(const PsfFont& font, ItfGlyphs& out, std::string& error) {
    if (font.height != 8) return fail(error, "the player's font needs glyphs 8 rows high");
    out.fill(0);
    for (uint32_t c = 0; c < 256; c++) {
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (control) continue;
        int glyph = -1;
        if (font.unicode.empty()) {
            glyph = static_cast<int>(c);
        } else {
            // The lowest-numbered glyph that lists the code wins; the break leaves only the inner
            // loop, and `glyph < 0` ends the outer one.
            for (int g = 0; g < font.glyphCount && glyph < 0; g++)
                for (uint32_t u : font.unicode[g])
                    if (u == c) {
                        glyph = g;
                        break;
                    }
        }
        if (glyph < 0 || glyph >= font.glyphCount) continue;
        for (int r = 0; r < 8; r++) out[c * 8 + r] = font.glyphs[static_cast<size_t>(glyph) * 8 + r];
    }
    return true;
}
