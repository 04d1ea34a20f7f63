// The frame as parts laid over the base picture (the lit button sprites, the
// banner, the two meters, the volume bar, the time), each with where it
// draws and what it shows. A frame is composed anew only where a part's look
// changed: the base picture goes back there, and the parts that lie there
// are drawn again in their order. The pixels are those of a frame composed
// whole, and the changed rectangles are what the window is given to show.
#pragma once

#include <array>
#include <cstdint>

#include "app/banner.h"
#include "app/meters.h"
#include "image/bitmap_font.h"
#include "image/image.h"
#include "platform/platform.h"
#include "window/widgets.h"

// Everything a frame shows, as the frame loop holds it now.
struct FrameContent {
    const Image* base = nullptr;
    const WidgetTable* widgets = nullptr;
    const BannerState* banner = nullptr;
    const MeterState* meters = nullptr;
    const Image* leftMeter = nullptr;
    const Image* rightMeter = nullptr;
    int32_t volumePercent = 0;
    const BitmapFont* font = nullptr;
    int32_t elapsedSeconds = 0;
};

// What a part shows: two parts with equal looks draw the same pixels. The
// picture it copies from, and the numbers that choose what of it.
struct PartLook {
    const void* picture = nullptr;
    int32_t values[4] = {};

    bool operator==(const PartLook& other) const;
};

struct FramePart {
    platform::FrameRect area;  // where it may draw, within the frame
    PartLook look;
};

// The sprites of the widgets, then the banner, the meters, the volume bar and
// the time: the order they are drawn in.
constexpr int32_t FramePartCount = widgetCount + 5;

struct FrameParts {
    std::array<FramePart, FramePartCount> shown;  // as the last frame was composed
    bool valid = false;                           // false: the next frame is composed whole
    std::array<platform::FrameRect, FramePartCount * 2> changed;  // the last frame's
};

// Draws the pressed-and-armed or latched buttons' sprites over the frame.
void drawWidgetSprites(Image* frame, const WidgetTable& table);

// Composes the whole frame: the base picture, then every part in order.
void composeWhole(Image* frame, const FrameContent& content);

// Composes the frame over the last one composed by it into the same frame
// (the whole frame the first time, or after `parts.valid` was cleared) and
// says what changed. The frame must hold what the last call left in it.
platform::FrameChanges composeChanges(Image* frame, const FrameContent& content, FrameParts& parts);
