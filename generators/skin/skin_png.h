// The skin's pictures as PNG files: 8-bit RGBA with straight alpha, as the
// player's decoder reads them. The encoder writes no time or text chunks, so
// the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "generators/skin/skin_render.h"

// The PNG file of `image`; empty when the picture is empty or inconsistent.
std::vector<uint8_t> skinPng(const SkinImage& image);

// Writes the PNG file of `image` to `path`; false, leaving no file behind,
// when it cannot be made or written.
bool writeSkinPng(const char* path, const SkinImage& image);
