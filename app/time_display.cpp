#include "app/time_display.h"

#include <cstdio>

namespace {

// The longest text formatElapsed makes ("-35791394:-08") fits with room to spare.
constexpr int32_t MaxTimeCharacters = 16;
constexpr uint32_t NoInk = 0;

}  // namespace

void formatElapsed(int32_t seconds, char* text, size_t capacity) {
    std::snprintf(text, capacity, "%d:%02d", seconds / 60, seconds % 60);
}

void drawElapsedTime(Image* frame, const BitmapFont& font, int32_t seconds) {
    if (!frame || !frame->pixels) return;
    char text[256];
    formatElapsed(seconds, text, sizeof text);
    int32_t w = 0, h = 0;
    font.measure(text, &w, &h);
    if (w <= 0 || h <= 0 || w > MaxTimeCharacters * 8 || h > 8) return;
    const int32_t x = TimeCentreX - w / 2;
    const int32_t y = TimeCentreY - h / 2;

    // The font draws without clipping, so the text goes into a scratch
    // picture first and only its ink pixels inside the frame are copied.
    uint32_t scratch[MaxTimeCharacters * 8 * 8] = {};
    Image box;
    box.width = w;
    box.height = h;
    box.bitsPerPixel = 32;
    box.pixels = scratch;
    box.bytes = reinterpret_cast<uint8_t*>(scratch);
    font.draw(&box, 0, 0, text, TimeColor);
    for (int32_t row = 0; row < h; ++row) {
        const int32_t fy = y + row;
        if (fy < 0 || fy >= frame->height) continue;
        for (int32_t col = 0; col < w; ++col) {
            const int32_t fx = x + col;
            if (fx < 0 || fx >= frame->width) continue;
            const uint32_t ink = scratch[row * w + col];
            if (ink != NoInk) frame->pixels[fy * frame->width + fx] = ink;
        }
    }
}
