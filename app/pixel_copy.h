// Plain rectangle copies between 32-bit pictures, clipped to both pictures so
// that artwork smaller than the built-in positions never writes outside.
#pragma once

#include <cstdint>

#include "image/image.h"

// Copies the `width` × `height` pixels at (srcX, srcY) of `src` to (dstX, dstY)
// of `dst`, alpha included. Pixels outside either picture are skipped.
void copyPixels(Image* dst, int32_t dstX, int32_t dstY, const Image* src, int32_t srcX,
                int32_t srcY, int32_t width, int32_t height);
