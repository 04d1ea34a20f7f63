// Whole-pixel enlargement for dense screens. The player composes its frames
// at the skin's size; the platform layer shows each skin pixel as a square of
// scale × scale screen pixels, enlarges the window's shape and cursors alike,
// and divides pointer positions back into skin pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/shape_runs.h"

namespace platform {

constexpr int32_t maxDisplayScale = 4;

// The scale factor: `setting` (the environment variable QUORREL_SCALE) when
// it is a whole number from 1 to 4; otherwise from the screen's density in
// dots per inch: 240 or more give 3, 144 or more give 2; otherwise 1.
// `setting` may be null. Linux reads the density from the X resource Xft.dpi
// (`xftDpi`, text, may be null), Windows from the monitor (`dpi`).
// The scale `setting` asks for: a whole number from 1 to 4; 0 when it is
// null, empty or anything else.
int32_t scaleSetting(const char* setting);
int32_t displayScaleFrom(const char* setting, const char* xftDpi);
int32_t displayScaleForDpi(const char* setting, double dpi);

// A screen coordinate relative to the window, in skin pixels. Rounds towards
// minus infinity, so a position left of or above the window stays outside it.
constexpr int32_t toSkinPixels(int32_t screen, int32_t scale) {
    return screen >= 0 ? screen / scale : -((-screen + scale - 1) / scale);
}

// Writes `width` pixels of `source`, each passed through `convert` and then
// repeated `scale` times, to `target` (width × scale pixels).
template <typename Convert>
void enlargeRow(const uint32_t* source, int32_t width, int32_t scale, uint32_t* target,
                Convert convert) {
    if (scale == 1) {
        for (int32_t x = 0; x < width; x++) target[x] = convert(source[x]);
        return;
    }
    for (int32_t x = 0; x < width; x++) {
        const uint32_t pixel = convert(source[x]);
        for (int32_t k = 0; k < scale; k++) *target++ = pixel;
    }
}

// Writes the `width` × `height` picture `source` with each pixel a square of
// scale × scale pixels to `target`, whose rows start `targetPitch` bytes
// apart (at least width × scale × 4). The cursors are made so.
void enlargePicture(const uint32_t* source, int32_t width, int32_t height, int32_t scale, void* target,
                    size_t targetPitch);

// The runs of a shape enlarged `scale` times: each run covers `scale` rows.
std::vector<ShapeRun> enlargeRuns(const std::vector<ShapeRun>& runs, int32_t scale);

}  // namespace platform
