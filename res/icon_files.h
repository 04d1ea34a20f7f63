// The icon and cursor pictures as Windows icon (.ico) and cursor (.cur)
// files, which the resource compiler turns into the program's icon and
// cursor resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "res/resources.h"

// A cursor file of one picture: 24-bit colour with a mask (pixels of alpha 0
// are transparent; every other pixel is shown opaque), hot spot as given.
std::vector<uint8_t> encodeCursorFile(const PictureResource& picture);

// An icon file holding `count` pictures (sizes 1 to 256), each twice: at 32
// bits per pixel with straight alpha, the mask marking pixels of alpha 0 as
// transparent; then at 8 bits per pixel for systems and views without
// alpha, the mask marking pixels of alpha below one half, the colours the
// picture's own where it has at most 255, else the nearest of a 6-level
// cube. Empty when a picture has no pixels or an unsupported size.
std::vector<uint8_t> encodeIconFile(const PictureResource* pictures, size_t count);

// The icon file `file` with the image of its entry `index` replaced by
// `image` (a PNG file, say, which Windows Vista and later read for an icon's
// large sizes); the entry keeps its size and bit count, the offsets follow.
// Empty when `file` is not an icon file or has no such entry.
std::vector<uint8_t> replaceIconImage(const std::vector<uint8_t>& file, size_t index,
                                      const std::vector<uint8_t>& image);
