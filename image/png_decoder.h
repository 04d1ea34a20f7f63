// PNG pictures decoded from memory through libpng.
#pragma once

#include <cstdint>

#include <png.h>

#include "image/image.h"

// Raw record: 24 bits red, green, blue or 32 bits red, green, blue, alpha,
// rows top-down. Pictures of other colour types and depths are converted to
// one of the two by libpng. Null when the data is not a PNG or fails before
// its pixels; an error among the rows keeps the rows decoded before it (the
// rest stay zero). Uses one module-wide read position: not for two threads.
Image* decodePng(const uint8_t* data, uint32_t size);

// libpng's read callback over the data decodePng was given: copies `length`
// bytes and advances the read position; a request past the end of the data
// is reported through png_error.
void readPngFromMemory(png_structp png, png_bytep destination, png_size_t length);
