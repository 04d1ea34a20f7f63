// JPEG pictures decoded from memory through libjpeg (version-62 interface).
#pragma once

#include <cstdint>

#include "image/image.h"

// Raw record: 24 bits red, green, blue for three-component pictures, 8 bits
// grey for one-component ones, rows top-down. Null for other component
// counts, for data the library rejects, and for data that ends before the
// last scan line.
Image* decodeJpeg(const uint8_t* data, uint32_t size);
