// The 8 × 8 bitmap font of 256 glyphs all text on the skin is drawn with.
// A font file holds glyph c at byte 8 × c: eight row bytes, top row first,
// bit 7 the leftmost pixel; a set bit is ink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

class PackageFile;

class BitmapFont {
public:
    // Copies the glyphs from the loaded font file. False when a font is
    // already loaded (nothing changes) or the file holds no data. A file
    // shorter than 2048 bytes fills the glyphs it has; the rest stay empty.
    bool load(const PackageFile* file);
    bool loadBytes(const uint8_t* data, size_t size);

    // Width (8 per byte of text) and height (8) of the text; both 0 while no
    // font is loaded. Either output may be null.
    void measure(const char* text, int32_t* width, int32_t* height) const;

    // Writes `color` to the ink pixels of each glyph, the first glyph's top
    // left at (x, y). Does not clip: the caller keeps the text box inside.
    void draw(Image* target, int32_t x, int32_t y, const char* text, uint32_t color) const;

    uint8_t glyphs[2048] = {};
    uint8_t loaded = 0;
    int32_t cellSize = 8;
};
