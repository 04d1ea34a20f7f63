// The widget table, its built-in values and the hit test.
#include "window/widgets.h"

#include <cstddef>
#include <cstring>

#include "image/image.h"

WidgetTable widgetTable;
Image* skinMask = nullptr;

namespace {

struct WidgetDefaults {
    const char* spriteName;
    int32_t left;
    int32_t top;
    uint32_t hitColor;
    bool isButton;
};

// In index order. The minimise, close and volume widgets share white and are
// told apart by their rectangles alone.
constexpr WidgetDefaults widgetDefaults[widgetCount] = {
    {"play.png", 211, 82, 0xFF00FF00, true},
    {"pause.png", 179, 82, 0xFFFF0000, true},
    {"bk.png", 179, 115, 0xFF0000FF, true},
    {"fw.png", 211, 115, 0xFF00FFFF, true},
    {"stop.png", 203, 106, 0xFFFF00FF, true},
    {"minimize.png", 182, 6, 0xFFFFFFFF, true},
    {"close.png", 197, 10, 0xFFFFFFFF, true},
    {"volumebar.png", 33, 70, 0xFFFFFFFF, false},
};

}  // namespace

void initWidgetTable() {
    for (int32_t i = 0; i < widgetCount; i++) {
        const WidgetDefaults& d = widgetDefaults[i];
        Widget& w = widgetTable[static_cast<size_t>(i)];
        w = Widget{};
        std::strncpy(w.spriteName, d.spriteName, sizeof w.spriteName - 1);
        w.left = d.left;
        w.top = d.top;
        w.hitColor = d.hitColor;
        w.isButton = d.isButton;
    }
}

int32_t hitTestWidget(int32_t x, int32_t y, int32_t index) {
    if (index < 0 || index >= widgetCount) return 0;
    const Widget& w = widgetTable[static_cast<size_t>(index)];
    // Compared as differences so that large rectangles cannot overflow.
    if (x < w.left || static_cast<int64_t>(x) - w.left >= w.width) return 0;
    if (y < w.top || static_cast<int64_t>(y) - w.top >= w.height) return 0;
    const Image* mask = skinMask;
    if (!mask || !mask->pixels || mask->bitsPerPixel != 32) return 0;
    if (x < 0 || y < 0 || x >= mask->width || y >= mask->height) return 0;
    size_t at = static_cast<size_t>(y) * static_cast<size_t>(mask->width) + static_cast<size_t>(x);
    return mask->pixels[at] == w.hitColor ? 1 : 0;
}
