// The window icon: a rounded dark-blue tile carrying an amber ring with a tail
// (a "Q"), outlined in near-black. It is described as shapes in a unit square
// and rendered at each size with 4 × 4 samples per pixel, so every size is
// anti-aliased and stays in step with the others when the shapes change. The
// window's sizes are rendered at compile time; the desktop's larger ones are
// drawn from the same shapes when the build makes them.
#include "res/icon.h"

#include <cstddef>

namespace {

struct Colour {
    double r, g, b;
};

constexpr Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr Colour tileTop{46, 74, 128}, tileBottom{14, 22, 48};
constexpr Colour wellColour{8, 12, 28};
constexpr Colour ringTop{255, 214, 110}, ringBottom{224, 104, 24};
constexpr Colour outlineColour{6, 8, 16};

// Ring and tail geometry in unit coordinates.
constexpr double ringX = 0.46, ringY = 0.45, ringOuter = 0.29, ringInner = 0.16;
constexpr double tailX0 = 0.60, tailY0 = 0.61, tailX1 = 0.80, tailY1 = 0.83, tailHalfWidth = 0.08;

constexpr double square(double v) { return v * v; }

// Inside the tile, a square inset by `inset` with corners rounded by `radius`.
constexpr bool inTile(double u, double v, double inset, double radius) {
    const double lo = inset + radius, hi = 1.0 - inset - radius;
    const double cu = u < lo ? lo : (u > hi ? hi : u);
    const double cv = v < lo ? lo : (v > hi ? hi : v);
    return square(u - cu) + square(v - cv) <= square(radius) && u >= inset && u <= 1.0 - inset &&
           v >= inset && v <= 1.0 - inset;
}

// Squared distance from (u, v) to the tail's centre line.
constexpr double tailDistance2(double u, double v) {
    const double dx = tailX1 - tailX0, dy = tailY1 - tailY0;
    double t = ((u - tailX0) * dx + (v - tailY0) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return square(u - (tailX0 + t * dx)) + square(v - (tailY0 + t * dy));
}

// The glyph (ring and tail) grown by `grow` on every side.
constexpr bool inGlyph(double u, double v, double grow) {
    const double d2 = square(u - ringX) + square(v - ringY);
    const bool ring = d2 <= square(ringOuter + grow) && d2 >= square(ringInner - grow);
    return ring || tailDistance2(u, v) <= square(tailHalfWidth + grow);
}

// Colour of one sample point, or false when it lies outside the icon.
constexpr bool sample(double u, double v, double outline, Colour& out) {
    const double inset = 0.02, radius = 0.2;
    if (!inTile(u, v, inset, radius)) return false;
    if (!inTile(u, v, inset + outline, radius - outline))
        out = outlineColour;
    else if (inGlyph(u, v, 0.0))
        out = mix(ringTop, ringBottom, v);
    else if (inGlyph(u, v, outline))
        out = outlineColour;
    else if (square(u - ringX) + square(v - ringY) < square(ringInner))
        out = wellColour;
    else
        out = mix(tileTop, tileBottom, v);
    return true;
}

constexpr uint32_t channel(double value) {
    const double rounded = value + 0.5;
    return rounded >= 255 ? 255u : (rounded <= 0 ? 0u : static_cast<uint32_t>(rounded));
}

// The outline is one pixel wide up to 48 pixels, and keeps the 48-pixel
// drawing's proportion above, so a large icon is not a thin line around a
// big tile.
constexpr double outlineWidth(size_t size) { return size <= 48 ? 1.0 / size : 1.0 / 48; }

// Renders the icon at size × size into `pixels`.
constexpr void renderIconInto(size_t S, uint32_t* pixels) {
    const double outline = outlineWidth(S);
    for (size_t y = 0; y < S; y++) {
        for (size_t x = 0; x < S; x++) {
            Colour sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < 4; sy++) {
                for (int sx = 0; sx < 4; sx++) {
                    Colour c{};
                    const double u = (x + (sx + 0.5) / 4) / S, v = (y + (sy + 0.5) / 4) / S;
                    if (!sample(u, v, outline, c)) continue;
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    covered++;
                }
            }
            if (covered == 0) {
                pixels[y * S + x] = 0;  // transparent black
                continue;
            }
            const uint32_t alpha = channel(covered * 255.0 / 16);
            pixels[y * S + x] = alpha << 24 | channel(sum.r / covered) << 16 |
                                channel(sum.g / covered) << 8 | channel(sum.b / covered);
        }
    }
}

template <size_t S>
constexpr std::array<uint32_t, S * S> renderIcon() {
    std::array<uint32_t, S * S> pixels{};
    renderIconInto(S, pixels.data());
    return pixels;
}

}  // namespace

std::vector<uint32_t> drawIcon(int32_t size) {
    if (size <= 0 || size > maxIconSize) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    renderIconInto(static_cast<size_t>(size), pixels.data());
    return pixels;
}

constinit const std::array<uint32_t, 16 * 16> icon16Pixels = renderIcon<16>();
constinit const std::array<uint32_t, 24 * 24> icon24Pixels = renderIcon<24>();
constinit const std::array<uint32_t, 32 * 32> icon32Pixels = renderIcon<32>();
constinit const std::array<uint32_t, 48 * 48> icon48Pixels = renderIcon<48>();
