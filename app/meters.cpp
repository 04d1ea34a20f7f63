/*
 * Turns the sound library's level word into two bars with slowly falling peak marks, and copies
 * the lit columns of the meter and volume pictures onto the frame. updateMeters moves the
 * MeterState on by one frame and drawMeters only reads it, so the fall speed depends on how often
 * updateMeters is called. Drawing leaves clipping to copyPixels.
 */
#include "app/meters.h"

#include <algorithm>

#include "app/pixel_copy.h"

namespace {

int32_t reading(uint32_t half) { return static_cast<int32_t>(std::min<uint32_t>(half * 2, MeterTop)); }

// A level that is not exceeded falls even when the reading equals it. At level 0 a reading of 0
// gives -4, raised to -1; next frame 0 exceeds -1 and lights the mark again.
void follow(int32_t& level, int32_t& peak, int32_t newReading) {
    if (newReading > level) level = newReading;
    else level -= MeterFallOff;
    if (level > peak) peak = level;
    else peak -= PeakFallOff;
    level = std::max(level, int32_t{-1});
    peak = std::max(peak, int32_t{-1});
}

// Columns of a meter picture `width` wide that a level lights.
int32_t columnsFor(int32_t width, int32_t level) { return width * level / 128; }

void copyColumns(Image* frame, int32_t frameX, int32_t frameY, const Image* meter, int32_t firstColumn,
                 int32_t count) {
    copyPixels(frame, frameX + firstColumn, frameY, meter, firstColumn, 0, count, meter->height);
}

}  // namespace

void updateMeters(MeterState& meters, int32_t levelWord) {
    // No level at all: nothing to rise to, not even the zero end's mark that
    // a silent reading lights every other frame; the bars fall away.
    if (levelWord == -1) {
        // Levels never go below -1, so a reading of -1 cannot lift them.
        follow(meters.levelLeft, meters.peakLeft, -1);
        follow(meters.levelRight, meters.peakRight, -1);
        return;
    }
    // Unsigned, so that the shift brings no sign bits into the right half.
    const uint32_t word = static_cast<uint32_t>(levelWord);
    follow(meters.levelLeft, meters.peakLeft, reading(word & 0xFFFF));
    follow(meters.levelRight, meters.peakRight, reading(word >> 16));
}

void drawMeters(Image* frame, const MeterState& meters, const Image* leftImage,
                const Image* rightImage) {
    if (leftImage) {
        const int32_t w = leftImage->width;
        const int32_t c = columnsFor(w, meters.levelLeft);
        if (c > 0) copyColumns(frame, LeftMeterX, LeftMeterY, leftImage, w - c, c);
        // In a picture under 128 columns wide, -1 also comes out as column 0, which would light
        // the zero end.
        if (meters.peakLeft != -1) {
            const int32_t p = columnsFor(w, meters.peakLeft);
            // Mirrored: with width 16, peak 64 is 8 columns, so column 7 lights.
            copyColumns(frame, LeftMeterX, LeftMeterY, leftImage, w - 1 - p, 1);
        }
    }
    if (rightImage) {
        const int32_t w = rightImage->width;
        const int32_t c = columnsFor(w, meters.levelRight);
        if (c > 0) copyColumns(frame, RightMeterX, RightMeterY, rightImage, 0, c);
        if (meters.peakRight != -1) {
            const int32_t p = columnsFor(w, meters.peakRight);
            copyColumns(frame, RightMeterX, RightMeterY, rightImage, p, 1);
        }
    }
}

void drawVolumeBar(Image* frame, const Widget& volumeWidget, int32_t volumePercent) {
    if (!volumeWidget.sprite) return;
    const int32_t n = volumeWidget.sprite->width * volumePercent / 100;
    if (n > 0)
        copyPixels(frame, volumeWidget.left, volumeWidget.top, volumeWidget.sprite, 0, 0, n,
                   volumeWidget.height);
}
