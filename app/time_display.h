// The elapsed playing time, drawn as "m:ss" centred on a point of the skin.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bitmap_font.h"
#include "image/image.h"
#include "platform/platform.h"

constexpr int32_t TimeCentreX = 215, TimeCentreY = 34;
constexpr uint32_t TimeColor = 0xFFFFFFFF;

// "%d:%02d" of whole minutes and seconds; minutes have no upper bound.
void formatElapsed(int32_t seconds, char* text, size_t capacity);

// Draws the time in white centred on (215, 34), clipped to the frame.
void drawElapsedTime(Image* frame, const BitmapFont& font, int32_t seconds);

// The rectangle drawElapsedTime draws the time in, before clipping to the
// frame; empty when it draws nothing.
platform::FrameRect elapsedTimeArea(const BitmapFont& font, int32_t seconds);
