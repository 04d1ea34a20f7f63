// Pictures written as rows of characters, one character a pixel, turned into
// 0xAARRGGBB pixels at compile time. The cursors are drawn this way so that
// their source is the picture itself and can be edited in any text editor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

struct PaletteEntry {
    char key;
    uint32_t color;  // 0xAARRGGBB
};

// Converts `rows` (H strings of exactly L - 1 characters, the picture's width)
// with `palette`. A row of the wrong length or a character missing from the
// palette is an error: in a constant expression it stops the compilation.
template <size_t L, size_t H, size_t N>
constexpr std::array<uint32_t, (L - 1) * H> pixelArt(const char (&rows)[H][L],
                                                     const PaletteEntry (&palette)[N]) {
    constexpr size_t W = L - 1;
    std::array<uint32_t, W * H> pixels{};
    for (size_t y = 0; y < H; y++) {
        if (rows[y][W] != '\0') throw std::invalid_argument("pixel art row too long");
        for (size_t x = 0; x < W; x++) {
            const char c = rows[y][x];
            if (c == '\0') throw std::invalid_argument("pixel art row too short");
            size_t i = 0;
            while (i < N && palette[i].key != c) i++;
            if (i == N) throw std::invalid_argument("pixel art character not in palette");
            pixels[y * W + x] = palette[i].color;
        }
    }
    return pixels;
}
