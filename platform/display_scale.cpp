/*
 * Chooses the factor by which skin pixels grow on screen and applies it to pictures and window
 * shapes. A valid setting outranks the density, and an unreadable density counts as 0, which leads
 * to scale 1.
 */
#include "platform/display_scale.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

int32_t displayScaleFrom(const char* setting, const char* xftDpi) {
    double dpi = 0;
    if (xftDpi && *xftDpi) {
        char* end = nullptr;
        const double read = std::strtod(xftDpi, &end);
        // An unmoved end pointer means no number was read. Text after a number is ignored here,
        // unlike in scaleSetting.
        if (end != xftDpi) dpi = read;
    }
    return displayScaleForDpi(setting, dpi);
}

int32_t scaleSetting(const char* setting) {
    if (!setting || !*setting) return 0;
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so an older error would reject a
    // good value.
    errno = 0;
    const long value = std::strtol(setting, &end, 10);
    if (errno == 0 && *end == '\0' && value >= 1 && value <= maxDisplayScale) return static_cast<int32_t>(value);
    return 0;
}

// Density alone gives at most 3; a scale of 4 comes only from the setting.
int32_t displayScaleForDpi(const char* setting, double dpi) {
    if (const int32_t set = scaleSetting(setting)) return set;
    if (dpi >= 240) return 3;
    if (dpi >= 144) return 2;
    return 1;
}

void enlargePicture(const uint32_t* source, int32_t width, int32_t height, int32_t scale, void* target,
                    size_t targetPitch) {
    // At scale 3, target rows 0 to 2 all read source row 0 and row 3 reads source row 1.
    for (int32_t y = 0; y < height * scale; y++)
        enlargeRow(source + static_cast<size_t>(y / scale) * static_cast<size_t>(width), width, scale,
                   reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + static_cast<size_t>(y) * targetPitch),
                   [](uint32_t pixel) { return pixel; });
}

std::vector<ShapeRun> enlargeRuns(const std::vector<ShapeRun>& runs, int32_t scale) {
    if (scale == 1) return runs;
    std::vector<ShapeRun> enlarged;
    enlarged.reserve(runs.size() * static_cast<size_t>(scale));
    // Row by row, as the window system takes banded rectangles: the runs of
    // one skin row repeat for each of its screen rows.
    for (size_t first = 0; first < runs.size();) {
        size_t last = first;
        while (last < runs.size() && runs[last].y == runs[first].y) last++;
        // At scale 2, runs at x 1 and 7 in row 3 become x 2 and 14 in row 6, then both again in
        // row 7.
        for (int32_t k = 0; k < scale; k++)
            for (size_t i = first; i < last; i++)
                enlarged.push_back({runs[i].x * scale, runs[i].y * scale + k, runs[i].width * scale});
        first = last;
    }
    return enlarged;
}

}  // namespace platform
