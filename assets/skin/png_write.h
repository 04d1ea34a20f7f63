// Writes a picture as an 8-bit RGBA PNG with straight alpha. The file holds
// nothing but the picture (no time or text chunks), so the same pixels always
// give the same bytes.
#pragma once

#include <string>

#include "assets/skin/skin_render.h"

bool writePng(const SkinImage& image, const std::string& path, std::string& error);
