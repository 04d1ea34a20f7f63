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

namespace {

// The time's text and the box it is drawn in; an empty box when it is not
// drawn (a font that cannot measure it, or larger than the scratch picture).
struct TimeText {
    char text[256];
    int32_t x = 0, y = 0, w = 0, h = 0;
};

TimeText placeTime(const BitmapFont& font, int32_t seconds) {
    TimeText t;
    formatElapsed(seconds, t.text, sizeof t.text);
    font.measure(t.text, &t.w, &t.h);
    if (t.w <= 0 || t.h <= 0 || t.w > MaxTimeCharacters * 8 || t.h > 8) t.w = t.h = 0;
    t.x = TimeCentreX - t.w / 2;
    t.y = TimeCentreY - t.h / 2;
    return t;
}

}  // namespace

platform::FrameRect elapsedTimeArea(const BitmapFont& font, int32_t seconds) {
    const TimeText t = placeTime(font, seconds);
    if (t.w == 0) return {};
    return {t.x, t.y, t.x + t.w, t.y + t.h};
}

void drawElapsedTime(Image* frame, const BitmapFont& font, int32_t seconds) {
    if (!frame || !frame->pixels) return;
    const TimeText t = placeTime(font, seconds);
    if (t.w == 0) return;
    const char* text = t.text;
    const int32_t x = t.x, y = t.y, w = t.w, h = t.h;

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
