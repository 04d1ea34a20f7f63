// Reading a PC screen font (PSF version 1, as Debian's console fonts ship)
// and turning it into the player's font file: 256 glyphs of 8 × 8 pixels,
// glyph c at byte 8 × c, one byte a row, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PsfFont {
    int glyphCount = 0;                           // 256 or 512
    int height = 0;                               // rows per glyph; one byte a row
    std::vector<uint8_t> glyphs;                  // glyphCount × height bytes
    std::vector<std::vector<uint32_t>> unicode;   // per glyph, the code points it shows; empty without a table
};

// Parses PSF1 data. On failure returns false and says why in `error`; every
// length is checked against the end of the data.
bool parsePsf1(const uint8_t* data, size_t size, PsfFont& font, std::string& error);

using ItfGlyphs = std::array<uint8_t, 2048>;

// Character code c (0..255) is read as the Latin-1 code point c: printable
// ASCII and the Latin-1 letters get the font's glyph for that code point, and
// the control codes and codes the font does not cover stay blank. A font
// without a Unicode table is taken to be in character-code order. Fails
// unless the font's glyphs are 8 rows high.
bool makeItfGlyphs(const PsfFont& font, ItfGlyphs& out, std::string& error);
