/*
 * Turns a mask picture into a map of inside bytes, scanning the whole mask even beyond the window,
 * since one non-key pixel out there still makes the result true.
 */
#include "window/skin_shape.h"

#include <cstddef>

#include "image/image.h"

bool buildSkinShape(const Image* mask, uint32_t keyColor, int32_t width, int32_t height,
                    std::vector<uint8_t>* inside) {
    inside->clear();
    if (!mask || !mask->pixels || mask->bitsPerPixel != 32 || mask->width <= 0 || mask->height <= 0)
        return false;
    bool anyShapePixel = false;
    // Zero-filled, so window pixels the mask does not reach stay outside.
    if (width > 0 && height > 0) inside->assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < mask->height; y++) {
        const uint32_t* row = mask->pixels + static_cast<size_t>(y) * static_cast<size_t>(mask->width);
        for (int32_t x = 0; x < mask->width; x++) {
            if (row[x] == keyColor) continue;
            anyShapePixel = true;
            // In a window 3 wide, pixel (1, 1) sets byte 4; without the width test a wider mask
            // row would spill into the next.
            if (x < width && y < height)
                (*inside)[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
        }
    }
    if (!anyShapePixel) inside->clear();
    return anyShapePixel;
}
