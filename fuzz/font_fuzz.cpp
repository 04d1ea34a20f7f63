// The fonts and text drawing on arbitrary bytes. Input: one byte of options
// (wrap, grey), one byte for the blit's source offset, the text up to a zero
// byte (its first 64 characters drawn), then the font: a PC screen font
// (PSF1) when it starts with that format's magic, which is converted into the
// player's font as the build does, else the player's font file itself (any
// length).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generators/font/psf_font.h"
#include "image/bitmap_font.h"
#include "image/text_strip.h"

constexpr size_t MaxText = 64;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool wrap = data[0] & 1;
    const uint8_t grey = data[0];
    const int32_t srcX = int32_t(int8_t(data[1])) * 3;
    const uint8_t* rest = data + 2;
    const size_t restSize = size - 2;
    const void* zero = std::memchr(rest, 0, restSize);
    const size_t textLength = zero ? size_t(static_cast<const uint8_t*>(zero) - rest) : restSize;
    const uint8_t* font = zero ? rest + textLength + 1 : rest + restSize;
    // Longer text only widens the pictures (and the time spent reserving and
    // clearing them): 64 characters already overflow a banner-sized frame.
    const std::string text(reinterpret_cast<const char*>(rest), textLength < MaxText ? textLength : MaxText);

    const size_t fontSize = size_t(data + size - font);
    BitmapFont bitmapFont;
    if (fontSize >= 2 && font[0] == 0x36 && font[1] == 0x04) {
        PsfFont psf;
        std::string error;
        ItfGlyphs glyphs;
        const bool parsed = parsePsf1(font, fontSize, psf, error);
        if (parsed && psf.glyphs.size() != size_t(psf.glyphCount) * size_t(psf.height)) std::abort();
        if (parsed != error.empty()) std::abort();  // a failure says why, a success says nothing
        if (!parsed || !makeItfGlyphs(psf, glyphs, error)) return 0;
        bitmapFont.loadBytes(glyphs.data(), glyphs.size());
    } else {
        bitmapFont.loadBytes(font, fontSize);
    }
    int32_t width = 0, height = 0;
    bitmapFont.measure(text.c_str(), &width, &height);
    if (width != int32_t(8 * text.size()) || height != 8) std::abort();

    // Draw straight into a picture with a border of 3 pixels round the text.
    Image* canvas = createImage(width + 6, height + 6, 32);
    bitmapFont.draw(canvas, 3, 3, text.c_str(), 0xFFFFFFFF);

    // Build a strip and copy it through a banner-sized area, as the banner does.
    Image* strip = makeTextStrip(&bitmapFont, text.c_str(), 0xFFFFFFFF);
    if (!strip || strip->height != 8) std::abort();
    Image* frame = createImage(250, 20, 32);
    blitTextMasked(strip, frame, 30, 6, 191, strip->height, srcX, wrap, 0xFF000000, grey);
    blitTextMasked(strip, frame, 0, 0, strip->width < 250 ? strip->width : 250, 20, 0, false,
                   0xFF000000, grey);
    freeImage(frame);
    freeImage(strip);
    freeImage(canvas);
    return 0;
}
