// A window shape given as one byte per pixel, turned into the horizontal runs
// of inside pixels that the window system takes as rectangles.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct ShapeRun {
    int32_t x;
    int32_t y;
    int32_t width;
    bool operator==(const ShapeRun&) const = default;
};

// Runs of non-zero bytes in `inside` (width × height bytes, row by row), row by
// row and left to right within a row.
std::vector<ShapeRun> shapeRuns(const uint8_t* inside, int32_t width, int32_t height);

}  // namespace platform
