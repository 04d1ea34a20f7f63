// The two level meters with their falling peak marks, and the volume bar.
#pragma once

#include <cstdint>

#include "image/image.h"
#include "window/widgets.h"

// Levels on the scale -1 (nothing shown) to 127.
struct MeterState {
    int32_t levelLeft = -1;
    int32_t levelRight = -1;
    int32_t peakLeft = -1;
    int32_t peakRight = -1;
};

constexpr int32_t LeftMeterX = 28, LeftMeterY = 38;
constexpr int32_t RightMeterX = 111, RightMeterY = 38;
constexpr int32_t MeterTop = 127;
constexpr int32_t MeterFallOff = 4;
constexpr int32_t PeakFallOff = 1;

// Follows the sound library's level word (low 16 bits left, high 16 bits
// right; -1 when there is none) for one frame. A silent reading (0) lights
// the mark at each zero end every other frame; no level lights nothing.
void updateMeters(MeterState& meters, int32_t levelWord);

// Draws the left bar growing from its right end and the right bar from its
// left end, each with its peak mark, from the meter pictures' columns.
void drawMeters(Image* frame, const MeterState& meters, const Image* leftImage,
                const Image* rightImage);

// Lights the leftmost volumePercent per cent of the volume widget's sprite.
void drawVolumeBar(Image* frame, const Widget& volumeWidget, int32_t volumePercent);
