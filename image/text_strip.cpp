#include "image/text_strip.h"

Image* makeTextStrip(const BitmapFont* font, const char* text, uint32_t color) {
    int32_t width = 0;
    int32_t height = 0;
    if (font) font->measure(text, &width, &height);
    // Long lines scroll through the banner: a margin on each side keeps the
    // wrapped ends apart.
    int32_t textX = 0;
    if (width >= 192) {
        width += 32;
        textX = 16;
    }
    Image* strip = createImage(width, height, 32);
    if (!strip) return nullptr;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) strip->pixels[i] = 0xFF000000;
    if (font) font->draw(strip, textX, 0, text, color);
    return strip;
}

void blitTextMasked(const Image* src, Image* dst, int32_t dstX, int32_t dstY, int32_t width,
                    int32_t height, int32_t srcX, bool wrap, uint32_t keyColor, uint8_t grey) {
    if (!src || !dst) return;
    const uint32_t ink = 0xFF000000u | uint32_t(grey) << 16 | uint32_t(grey) << 8 | grey;
    for (int32_t i = 0; i < height && i < src->height; ++i) {
        const uint32_t* srcRow = src->pixels + size_t(i) * size_t(src->width);
        uint32_t* dstRow = dst->pixels + size_t(dstY + i) * size_t(dst->width);
        for (int32_t j = 0; j < width; ++j) {
            int64_t s = int64_t(srcX) + j;
            // The remainder keeps the dividend's sign: a negative column
            // stays negative and writes nothing.
            if (wrap && src->width > 0) s %= src->width;
            if (s < 0 || s >= src->width) continue;
            if (srcRow[s] == keyColor) continue;
            dstRow[dstX + j] = ink;
        }
    }
}
