// PNG files written into memory through libpng: for the tools that show
// decoded pictures, and for making test pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image.h"

struct PngLayout {
    int colorType = 6;  // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;       // colour type 3: red, green, blue per entry
    std::vector<uint8_t> transparency;  // tRNS chunk bytes as stored, if any
};

// The PNG file of a picture whose rows (top-down, packed as the PNG stores
// them for `layout`) follow one another in `rows`. Empty on failure.
std::vector<uint8_t> encodePng(int32_t width, int32_t height, const uint8_t* rows,
                               const PngLayout& layout);

// The PNG file (RGBA) of a 32-bit picture in the system's pixel form, each
// pixel's bytes written as they stand: what the player draws, alpha included.
std::vector<uint8_t> encodePngFromImage(const Image* image);
