// Where everything sits on the skin, in skin pixels. The player builds in the
// widget corners, the meter corners, the banner window and the time centre;
// the sizes here become the sizes of the sprites the player reads them from.
#pragma once

#include <cstdint>

inline constexpr int skinWidth = 250;
inline constexpr int skinHeight = 152;

struct WidgetArt {
    const char* spriteName;
    int left, top, width, height;
    uint32_t hitColor;  // 0xAARRGGBB, as the player compares it with mask.png
};

// In the player's widget order.
enum WidgetIndex { PlayWidget, PauseWidget, PreviousWidget, NextWidget, StopWidget,
                   MinimizeWidget, CloseWidget, VolumeWidget, widgetCount };

inline constexpr WidgetArt widgetArt[widgetCount] = {
    {"play.png", 211, 82, 31, 31, 0xFF00FF00},
    {"pause.png", 179, 82, 31, 31, 0xFFFF0000},
    {"bk.png", 179, 115, 31, 31, 0xFF0000FF},
    {"fw.png", 211, 115, 31, 31, 0xFF00FFFF},
    {"stop.png", 203, 106, 15, 15, 0xFFFF00FF},
    {"minimize.png", 182, 6, 11, 11, 0xFFFFFFFF},
    {"close.png", 197, 10, 13, 13, 0xFFFFFFFF},
    {"volumebar.png", 33, 70, 100, 8, 0xFFFFFFFF},
};

// The control pad: four quarter-ring buttons around the round stop button.
// Centre and radii in continuous coordinates (pixel (x, y) covers x..x+1).
inline constexpr float padCentreX = 210.5f, padCentreY = 114.0f;
inline constexpr float padOuterRadius = 31.0f, padInnerRadius = 10.0f, padGap = 1.0f;
inline constexpr float stopRadius = 7.0f;

// Level meters: the player copies columns of eqleft.png / eqright.png here.
inline constexpr int meterLeftX = 28, meterRightX = 111, meterY = 38;
inline constexpr int meterWidth = 80, meterHeight = 8;

// The banner window and the time display, as the player draws them.
inline constexpr int bannerLeft = 30, bannerRight = 220, bannerTop = 54, bannerBottom = 61;
inline constexpr int timeCentreX = 215, timeCentreY = 34;

// Mask colours that are not widgets.
inline constexpr uint32_t maskOutside = 0xFF000000;
inline constexpr uint32_t maskSkin = 0xFF808080;
