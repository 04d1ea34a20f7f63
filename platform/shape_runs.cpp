/*
 * Skips zero bytes and measures non-zero ones in turn, yielding sorted runs that applyShape can
 * declare YXBanded.
 */
#include "platform/shape_runs.h"

#include <cstddef>

namespace platform {

std::vector<ShapeRun> shapeRuns(const uint8_t* inside, int32_t width, int32_t height) {
    std::vector<ShapeRun> runs;
    if (!inside || width <= 0 || height <= 0) return runs;
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* row = inside + static_cast<size_t>(y) * static_cast<size_t>(width);
        int32_t x = 0;
        while (x < width) {
            while (x < width && !row[x]) x++;
            int32_t start = x;
            while (x < width && row[x]) x++;
            // After trailing zeros, as in 1 0 0, start equals width and no empty run is added.
            if (x > start) runs.push_back({start, y, x - start});
        }
    }
    return runs;
}

}  // namespace platform
