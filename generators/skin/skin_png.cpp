/*
 * Turns a picture's packed pixels into RGBA bytes, encodes them and optionally stores the result,
 * with an empty vector as the sign of failure between the two steps.
 */
#include "generators/skin/skin_png.h"

#include <cstddef>
#include <cstdio>

#include "image/png_encoder.h"

std::vector<uint8_t> skinPng(const SkinImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return {};
    std::vector<uint8_t> rgba(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); i++) {
        const uint32_t p = image.pixels[i];
        // Shifting keeps the byte order independent of the machine: 0x80FFFFFF becomes FF FF FF
        // 80.
        rgba[4 * i + 0] = static_cast<uint8_t>(p >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(p);
        rgba[4 * i + 3] = static_cast<uint8_t>(p >> 24);
    }
    return encodePng(image.width, image.height, rgba.data(), PngLayout{});
}

bool writeSkinPng(const char* path, const SkinImage& image) {
    const std::vector<uint8_t> png = skinPng(image);
    FILE* out = png.empty() ? nullptr : std::fopen(path, "wb");
    bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    if (out && std::fclose(out) != 0) written = false;
    // Runs even if nothing was opened, so after a failure an older file at this path goes too.
    if (!written) std::remove(path);
    return written;
}
