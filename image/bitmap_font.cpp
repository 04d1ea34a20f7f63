/*
 * Copies the glyph table once, on the first successful load, and both measuring and drawing read
 * that copy; until then measuring gives zeros and drawing does nothing.
 */
#include "image/bitmap_font.h"

#include <cstring>

#include "package/package.h"

bool BitmapFont::load(const PackageFile* file) {
    if (!file) return false;
    return loadBytes(file->getData(), file->size);
}

bool BitmapFont::loadBytes(const uint8_t* data, size_t size) {
    if (loaded || !data) return false;
    std::memcpy(glyphs, data, size < sizeof glyphs ? size : sizeof glyphs);
    cellSize = 8;
    loaded = 1;
    return true;
}

void BitmapFont::measure(const char* text, int32_t* width, int32_t* height) const {
    // Once a font is loaded, null text counts as empty: width 0, height still 8.
    const int32_t length = loaded && text ? int32_t(std::strlen(text)) : 0;
    if (width) *width = loaded ? length * cellSize : 0;
    if (height) *height = loaded ? cellSize : 0;
}

void BitmapFont::draw(Image* target, int32_t x, int32_t y, const char* text,
                      uint32_t color) const {
    if (!loaded || !target || !text) return;
    for (int32_t k = 0; text[k] != 0; ++k) {
        // The cast keeps codes above 127 from becoming negative offsets where char is signed: 0xE9
        // picks glyph 233, at byte 1864.
        const uint8_t* glyph = glyphs + 8 * static_cast<uint8_t>(text[k]);
        for (int32_t r = 0; r < 8; ++r) {
            uint32_t* row = target->pixels + size_t(y + r) * size_t(target->width);
            for (int32_t b = 0; b < 8; ++b)
                if (glyph[r] & (0x80 >> b)) row[x + 8 * k + b] = color;
        }
    }
}
