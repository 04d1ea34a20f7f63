// The skin's eight controls: seven push buttons and the volume slider. A point
// belongs to a widget when it lies in the widget's rectangle and the skin mask
// has exactly the widget's hit colour there.
#pragma once

#include <array>
#include <cstdint>

struct Image;
class Package;

// A widget's action: its index and the pointer position relative to its
// top-left corner. It returns a 32-bit value that the input never reads:
// every handler returns HandledResult, and nothing can fail in one.
using WidgetHandler = int32_t (*)(int32_t index, int32_t x, int32_t y);
constexpr int32_t HandledResult = 1;

struct Widget {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;        // from the sprite
    int32_t height = 0;       // from the sprite
    uint32_t hitColor = 0;    // mask colour of the widget's pixels, all 32 bits compared
    char spriteName[256] = {};
    bool pressed = false;     // the left button went down here and is not yet released
    bool armed = false;       // pressed, and the pointer was over it at the last pointer message
    bool latched = false;     // shown held down because of the playback state
    bool hover = false;       // the pointer was over it at the last move
    bool isButton = false;    // a push button; the slider is not
    Image* sprite = nullptr;  // the held-down look, owned by the table
    WidgetHandler onPointer = nullptr;
};

enum WidgetIndex : int32_t {
    PlayWidget = 0,
    PauseWidget = 1,
    PreviousWidget = 2,
    NextWidget = 3,
    StopWidget = 4,
    MinimizeWidget = 5,
    CloseWidget = 6,
    VolumeWidget = 7,
};
constexpr int32_t widgetCount = 8;

// Index order is the order of hit testing and of every per-widget loop.
using WidgetTable = std::array<Widget, widgetCount>;

extern WidgetTable widgetTable;

// The decoded mask picture: opaque black marks the outside of the window, the
// widgets' hit colours mark the controls. Null until start-up loads it.
extern Image* skinMask;

// Fills the table with the built-in rectangles, colours and sprite names.
void initWidgetTable();

// Loads and decodes every widget's sprite from the artwork package and takes
// each widget's size from it. A sprite that cannot be loaded stops the
// loading: the message box "Loading button %d (%s)" says which, and the
// result is false (start-up then ends with status 1).
bool loadWidgetSprites(Package& artwork);

// 1 when (x, y), in skin pixels, belongs to widget `index`, else 0.
int32_t hitTestWidget(int32_t x, int32_t y, int32_t index);
