// PNG pictures decoded from memory through libpng.
#pragma once

#include <cstdint>

#include "image/image.h"

// Raw record: 24 bits red, green, blue or 32 bits red, green, blue, alpha,
// rows top-down. Pictures of other colour types and depths are converted to
// one of the two by libpng. Null when the data is not a PNG or fails before
// its pixels; an error among the rows keeps the rows decoded before it (the
// rest stay zero). Each decode keeps its state in its own records, so
// several may run at once in different threads.
Image* decodePng(const uint8_t* data, uint32_t size);
