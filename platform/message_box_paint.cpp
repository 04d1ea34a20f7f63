/*
 * Paints the box back to front into the caller's buffer: face, title strip, caption, frame, mark,
 * text, then the button and its label. The drawing helpers all end in fill, the one place where
 * logical coordinates are multiplied by the scale. Nothing is clipped, so the buffer must have the
 * layout's scaled size and the lines must be those the layout was computed for.
 */
#include "platform/message_box_paint.h"

#include "res/message_font.h"
#include "res/message_marks.h"

namespace {

constexpr uint32_t frameColor = 0xFF404040;
constexpr uint32_t buttonColors[] = {0xFFD0D0D0, 0xFFDCDCF0, 0xFFB0B0B0};  // by ButtonLook

struct Canvas {
    uint32_t* pixels;
    int32_t width;  // in logical pixels
    int32_t scale;
};

// At scale 2 in a box 200 wide the stride is 400, so logical pixel (3, 1) fills columns 6 and 7 of
// rows 2 and 3, starting at index 806.
void fill(const Canvas& canvas, const BoxRect& rect, uint32_t color) {
    const int32_t s = canvas.scale, stride = canvas.width * s;
    for (int32_t y = rect.y * s; y < (rect.y + rect.height) * s; y++)
        for (int32_t x = rect.x * s; x < (rect.x + rect.width) * s; x++) canvas.pixels[y * stride + x] = color;
}

void outline(const Canvas& canvas, const BoxRect& r, uint32_t color) {
    fill(canvas, {r.x, r.y, r.width, 1}, color);
    fill(canvas, {r.x, r.y + r.height - 1, r.width, 1}, color);
    fill(canvas, {r.x, r.y, 1, r.height}, color);
    fill(canvas, {r.x + r.width - 1, r.y, 1, r.height}, color);
}

void write(const Canvas& canvas, BoxPoint at, const std::string& glyphs, uint32_t color) {
    for (size_t i = 0; i < glyphs.size(); i++) {
        // The cast to uint8_t keeps codes from 0x80 up from turning into negative indexes where
        // char is signed.
        const uint8_t* rows = &messageFontGlyphs[static_cast<uint8_t>(glyphs[i]) * messageGlyphSize];
        const int32_t left = at.x + static_cast<int32_t>(i) * messageGlyphSize;
        for (int32_t y = 0; y < messageGlyphSize; y++)
            for (int32_t x = 0; x < messageGlyphSize; x++)
                if (rows[y] & (0x80 >> x)) fill(canvas, {left + x, at.y + y, 1, 1}, color);
    }
}

void drawMark(const Canvas& canvas, const BoxRect& at, const MessageMarkPixels& mark) {
    for (int32_t y = 0; y < messageMarkPixelsSize; y++)
        for (int32_t x = 0; x < messageMarkPixelsSize; x++) {
            const uint32_t pixel = mark[y * messageMarkPixelsSize + x];
            // Pixels with zero alpha let the face show through; the others replace it without
            // blending.
            if (pixel >> 24) fill(canvas, {at.x + x, at.y + y, 1, 1}, pixel);
        }
}

}  // namespace

void paintMessageBox(const MessageBoxPicture& picture, int32_t scale, uint32_t* pixels) {
    const MessageBoxLayout& box = picture.layout;
    const Canvas canvas{pixels, box.width, scale};
    fill(canvas, {0, 0, box.width, box.height}, messageFaceColor);
    fill(canvas, box.title, messageTitleColor);
    write(canvas, box.caption, picture.caption, messageCaptionColor);
    // Drawn after the title strip, which would otherwise cover the frame's edges at the top.
    outline(canvas, {0, 0, box.width, box.height}, frameColor);
    drawMark(canvas, box.mark, picture.error ? errorMarkPixels : infoMarkPixels);
    for (size_t row = 0; row < picture.lines.size(); row++)
        write(canvas, textGlyphAt(box, static_cast<int32_t>(row), 0), picture.lines[row], messageTextColor);
    fill(canvas, box.button, buttonColors[static_cast<int>(picture.button)]);
    outline(canvas, box.button, frameColor);
    const int32_t sink = picture.button == ButtonLook::Pressed ? 1 : 0;  // a pressed label sits lower right
    write(canvas, {box.buttonLabel.x + sink, box.buttonLabel.y + sink}, messageButtonLabel, messageTextColor);
}
