// Text strips for the scrolling banner: a line of text rendered once into an
// opaque black picture, then copied into the frame in a grey level each frame.
#pragma once

#include <cstdint>

#include "image/bitmap_font.h"
#include "image/image.h"

// A new 32-bit picture, 8 rows high, opaque black 0xFF000000 with the text's
// ink in `color`. Up to 23 characters it is exactly as wide as the text; from
// 24 on it has 16 pixels of margin on each side. 0 × 0 with no font loaded.
// Owned by the caller (freeImage).
Image* makeTextStrip(const BitmapFont* font, const char* text, uint32_t color);

// Fills the `width` × `height` area at (dstX, dstY) of `dst`: wherever the
// source pixel (srcX + j, i) of `src` differs from `keyColor`, the destination
// pixel becomes opaque grey (grey in red, green and blue). With `wrap` the
// source column wraps around the source width. Source columns and rows outside
// `src` write nothing. Does not clip the destination.
void blitTextMasked(const Image* src, Image* dst, int32_t dstX, int32_t dstY, int32_t width,
                    int32_t height, int32_t srcX, bool wrap, uint32_t keyColor, uint8_t grey);
