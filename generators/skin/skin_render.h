// Renders the skin: the whole player face in any pressed or lit state, the
// hit mask, and from those every picture of the artwork package. The skin is
// described once, as shapes in skin_render.cpp placed by skin_layout.h, so
// that a sprite is exactly the base picture with one control pressed.
#pragma once

#include <cstdint>
#include <vector>

#include "generators/skin/skin_layout.h"

// A picture in the player's pixel form 0xAARRGGBB, straight (not
// premultiplied) alpha, rows top-down.
struct SkinImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct SkinState {
    int pressed = -1;          // widget index shown held down, or -1
    bool metersLit = false;    // both level meters fully lit
    bool volumeLit = false;    // the volume bar fully lit
};

// `font`: 2048 bytes of 8 × 8 glyphs for the engraved lettering, or null to
// leave the lettering out.
SkinImage renderSkin(const uint8_t* font, const SkinState& state);

// Opaque black outside the window, each widget's hit colour over its
// clickable pixels, maskSkin elsewhere.
SkinImage renderMask();

SkinImage cropImage(const SkinImage& image, int left, int top, int width, int height);

struct SkinArt {
    SkinImage base, mask, eqLeft, eqRight;
    SkinImage sprites[widgetCount];  // in widget order, named by widgetArt
};

SkinArt makeSkinArt(const uint8_t* font);
