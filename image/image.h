// Picture records and the whole-picture conversions between decoder output
// and the system's pixel form (one 32-bit word 0xAARRGGBB per pixel, bytes
// blue, green, red, alpha in memory, rows top-down with no gaps).
#pragma once

#include <cstdint>

// A picture that owns its pixel memory. 8, 24 or 32 bits per pixel; `pixels`
// views the same memory as `bytes`, one word per pixel (meaningful at 32 bits).
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    uint8_t* bytes = nullptr;
    uint32_t* pixels = nullptr;
};

// The same record over a pixel buffer its creator owns; it never releases the
// buffer. Every operation that takes an Image accepts a Surface.
struct Surface : Image {};

// Bytes one pixel occupies: 1 at 8 bits, 3 at 24, 4 at 32.
constexpr int32_t bytesPerPixel(int32_t bitsPerPixel) { return (bitsPerPixel + 1) / 8; }

// A new picture with zero-filled pixel memory. Null when width or height is
// negative, when the byte count is above the picture byte limit (by default
// the largest 32-bit count), or when the memory cannot be reserved. A zero
// width or height gives an empty pixel block.
Image* createImage(int32_t width, int32_t height, int32_t bitsPerPixel);

// Sets the largest pixel block createImage reserves and returns the limit it
// replaces. Fuzz targets lower it so that a few header bytes declaring a huge
// picture cannot exhaust memory; the player keeps the default.
uint32_t setImageByteLimit(uint32_t limit);

// A record over `buffer`, which must hold width × height pixels of the given
// depth and outlive the record. Null when the record cannot be reserved.
Surface* createSurface(int32_t width, int32_t height, int32_t bitsPerPixel, void* buffer);

// Releases the pixel memory and the record; null does nothing. Not for a
// Surface, whose buffer belongs to its creator: freeSurface releases only
// the record. The deleted template takes every pointer that is not exactly
// an Image*, so freeImage on a Surface does not compile.
void freeImage(Image* image);
template <typename Picture>
void freeImage(Picture* picture) = delete;
void freeSurface(Surface* surface);

// In place: exchanges byte 0 and byte 2 of every pixel (24 and 32 bits).
void swapRedBlue(Image* image);

// In place, 32-bit pictures only: each colour byte c of a pixel with alpha a
// becomes floor(c × a / 255).
void premultiplyAlpha(Image* image);

// A new 32-bit picture of the same size: colour bytes copied, alpha from a
// 32-bit source, else 255. An 8-bit source is grey: its byte goes to all
// three colour bytes. The argument is unchanged. Null when out of memory.
Image* expandTo32(const Image* image);

// In place: reverses the order of the rows.
void flipVertical(Image* image);
