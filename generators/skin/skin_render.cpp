#include "generators/skin/skin_render.h"

#include <algorithm>
#include <cmath>

// The skin is drawn like a shader: every pixel is computed on its own from
// signed distance functions (negative inside a shape, in pixels), which give
// anti-aliased edges, bevels and glows without any drawing state. Pixel (x, y)
// is sampled at its centre (x + 0.5, y + 0.5).

namespace {

// --- Small vector and colour helpers -------------------------------------------

struct Vec {
    float x, y;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float length(Vec a) { return std::sqrt(dot(a, a)); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct Colour {
    float r, g, b;
};

Colour operator*(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour mix(Colour a, Colour b, float t) { return a * (1 - t) + b * t; }
constexpr Colour hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
}

// Premultiplied colour being built up layer by layer, back to front.
struct Paint {
    Colour c{0, 0, 0};
    float a = 0;
    void over(Colour colour, float coverage) {
        coverage = clamp01(coverage);
        c = colour * coverage + c * (1 - coverage);
        a = coverage + a * (1 - coverage);
    }
};

// Coverage of a shape from its distance at the pixel centre.
float cover(float d) { return clamp01(0.5f - d); }

// --- Distance functions --------------------------------------------------------

float sdCircle(Vec p, Vec c, float r) { return length(p - c) - r; }

float sdBox(Vec p, float x0, float y0, float x1, float y1, float radius) {
    const Vec centre{(x0 + x1) / 2, (y0 + y1) / 2};
    const Vec half{(x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius};
    const Vec q{std::fabs(p.x - centre.x) - half.x, std::fabs(p.y - centre.y) - half.y};
    const Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float sdSegment(Vec p, Vec a, Vec b, float halfWidth) {
    const Vec pa = p - a, ba = b - a;
    const float t = clamp01(dot(pa, ba) / dot(ba, ba));
    return length(Vec{pa.x - ba.x * t, pa.y - ba.y * t}) - halfWidth;
}

// Convex polygon, its corners in either order.
float sdConvex(Vec p, const Vec* v, int n) {
    float area = 0;
    for (int i = 0; i < n; i++) area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
    const float orientation = area > 0 ? -1.0f : 1.0f;
    float inside = -1e9f, outside = 1e9f;
    bool out = false;
    for (int i = 0; i < n; i++) {
        const Vec a = v[i], b = v[(i + 1) % n];
        const Vec e = b - a;
        const float len = length(e);
        const float side = orientation * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / len;  // > 0 outside
        inside = std::max(inside, side);
        if (side > 0) out = true;
        outside = std::min(outside, sdSegment(p, a, b, 0));
    }
    return out ? outside : inside;
}

// Smooth maximum: intersections with rounded inner corners of about k pixels.
float smoothMax(float a, float b, float k) {
    const float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::max(a, b) + h * h * k * 0.25f;
}

// Unit normal (pointing out of the shape) by central differences.
template <typename Shape>
Vec normalOf(const Shape& shape, Vec p) {
    const float e = 0.5f;
    Vec n{shape(Vec{p.x + e, p.y}) - shape(Vec{p.x - e, p.y}),
          shape(Vec{p.x, p.y + e}) - shape(Vec{p.x, p.y - e})};
    const float len = length(n);
    return len > 0 ? Vec{n.x / len, n.y / len} : Vec{0, 0};
}

// Light falls from the top left.
const Vec lightDirection{-0.7071f, -0.7071f};

// Brightening (positive) or darkening of a bevel of `width` pixels inside the
// shape's edge; `raised` decides whether the lit side is the top left.
template <typename Shape>
float bevel(const Shape& shape, Vec p, float width, bool raised) {
    const float d = shape(p);
    if (d > 0 || d < -width) return 0;
    const float facing = dot(normalOf(shape, p), lightDirection);
    const float strength = 1 - (-d / width);
    return (raised ? facing : -facing) * strength;
}

Colour lit(Colour c, float amount) {
    return amount >= 0 ? mix(c, Colour{1, 1, 1}, amount) : mix(c, Colour{0, 0, 0}, -amount);
}

// Deterministic per-row and per-pixel grain for the brushed metal.
float grain(int x, int y) {
    uint32_t h = static_cast<uint32_t>(y) * 2654435761u ^ 0x9E3779B9u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    uint32_t k = (static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u);
    k = (k ^ (k >> 13)) * 1274126177u;
    return ((h & 0xFF) / 255.0f - 0.5f) * 0.035f + (((k >> 8) & 0xFF) / 255.0f - 0.5f) * 0.015f;
}

// --- Palette -------------------------------------------------------------------

const Colour outlineDark = hex(0x0C0E12);
const Colour metalTop = hex(0x7A828E), metalBottom = hex(0x343A43);
const Colour panelColour = hex(0x081114), wellColour = hex(0x020506);
const Colour lcdLine = hex(0x1E4A4E), lcdDim = hex(0x2C6A6E);
const Colour keyTop = hex(0x9AA2AE), keyBottom = hex(0x565E69);
const Colour keyDownTop = hex(0x3A414B), keyDownBottom = hex(0x505862);
const Colour symbolUp = hex(0x1A1E24), symbolGlow = hex(0x6CF2FF);
const Colour stopGlow = hex(0xFF6A50);
const Colour engraveLight = hex(0xB8C0CA), engraveDark = hex(0x1C2026);
const Colour accent = hex(0xFFB347);

// --- Shapes of the skin ---------------------------------------------------------

// The body: a rounded slab whose top right corner is cut along the line on
// which the minimise and close buttons sit.
float chamferDistance(Vec p) {
    const float slope = 5.0f / 16.0f;  // through the two buttons' centres
    const float lineY = 0.5f + slope * (p.x - 187.5f);
    return (lineY - p.y) / std::sqrt(1 + slope * slope);
}

float bodyShape(Vec p) {
    return smoothMax(sdBox(p, 1, 1, skinWidth - 1, skinHeight - 1, 10), chamferDistance(p), 10);
}

const Vec padCentre{padCentreX, padCentreY};

// Quarter q of the pad ring: 0 top left (pause), 1 top right (play),
// 2 bottom left (previous), 3 bottom right (next).
float quarterShape(Vec p, int q) {
    const float r = length(p - padCentre);
    const float ring = std::fabs(r - (padOuterRadius + padInnerRadius) / 2) -
                       (padOuterRadius - padInnerRadius) / 2;
    const float dx = p.x - padCentreX, dy = p.y - padCentreY;
    const float sx = (q & 1) ? -dx : dx;  // negative on the quarter's side
    const float sy = (q & 2) ? -dy : dy;
    return std::max({ring, sx + padGap * 0.5f, sy + padGap});
}

float stopShape(Vec p) { return sdCircle(p, padCentre, stopRadius); }

Vec buttonCentre(int widget) {
    const WidgetArt& w = widgetArt[widget];
    return {w.left + w.width / 2.0f, w.top + w.height / 2.0f};
}

float smallButtonShape(Vec p, int widget) {
    return sdCircle(p, buttonCentre(widget), widgetArt[widget].width / 2.0f - 0.5f);
}

float volumeRect(Vec p) {
    const WidgetArt& v = widgetArt[VolumeWidget];
    return sdBox(p, v.left, v.top, v.left + v.width, v.top + v.height, 0);
}

// Where the symbol of each quarter sits: the middle of the quarter ring.
Vec quarterSymbolCentre(int q) {
    const float k = (padOuterRadius + padInnerRadius) / 2 * 0.7071f;
    return {padCentreX + ((q & 1) ? k : -k), padCentreY + ((q & 2) ? k : -k)};
}

float triangle(Vec p, Vec c, float size, bool right) {
    const float s = right ? 1.0f : -1.0f;
    Vec v[3] = {{c.x - s * size * 0.5f, c.y - size * 0.6f},
                {c.x + s * size * 0.55f, c.y},
                {c.x - s * size * 0.5f, c.y + size * 0.6f}};
    return sdConvex(p, v, 3);
}

// The symbol printed on a control, centred on c.
float symbolShape(Vec p, int widget, Vec c) {
    switch (widget) {
        case PauseWidget:
            return std::min(sdBox(p, c.x - 4, c.y - 4.5f, c.x - 1.2f, c.y + 4.5f, 0.6f),
                            sdBox(p, c.x + 1.2f, c.y - 4.5f, c.x + 4, c.y + 4.5f, 0.6f));
        case PlayWidget:
            return triangle(p, Vec{c.x + 0.5f, c.y}, 9, true);
        case PreviousWidget:
            return std::min({sdBox(p, c.x - 7, c.y - 4, c.x - 5.4f, c.y + 4, 0.3f),
                             triangle(p, Vec{c.x - 1.6f, c.y}, 6.5f, false),
                             triangle(p, Vec{c.x + 3.8f, c.y}, 6.5f, false)});
        case NextWidget:
            return std::min({sdBox(p, c.x + 5.4f, c.y - 4, c.x + 7, c.y + 4, 0.3f),
                             triangle(p, Vec{c.x + 1.6f, c.y}, 6.5f, true),
                             triangle(p, Vec{c.x - 3.8f, c.y}, 6.5f, true)});
        case StopWidget:
            return sdBox(p, c.x - 2.6f, c.y - 2.6f, c.x + 2.6f, c.y + 2.6f, 0.5f);
        case MinimizeWidget:
            return sdBox(p, c.x - 2.6f, c.y + 0.6f, c.x + 2.6f, c.y + 2.2f, 0.3f);
        case CloseWidget:
            return std::min(sdSegment(p, Vec{c.x - 2.4f, c.y - 2.4f}, Vec{c.x + 2.4f, c.y + 2.4f}, 0.8f),
                            sdSegment(p, Vec{c.x - 2.4f, c.y + 2.4f}, Vec{c.x + 2.4f, c.y - 2.4f}, 0.8f));
        default:
            return 1e9f;
    }
}

// --- Lettering from the 8 × 8 font ------------------------------------------------

// Whether pixel (x, y) is ink of `text` drawn at (left, top), each font pixel
// `scale` skin pixels wide.
bool textInk(const uint8_t* font, const char* text, int left, int top, int scale, int x, int y) {
    if (!font || y < top || y >= top + 8 * scale || x < left) return false;
    const int column = (x - left) / scale, row = (y - top) / scale;
    const int index = column / 8;
    for (int i = 0; i <= index; i++)
        if (!text[i]) return false;
    const uint8_t glyph = font[static_cast<uint8_t>(text[index]) * 8 + row];
    return glyph & (0x80 >> (column % 8));
}

// Engraved lettering: a dark cut with a light lower right lip.
void engrave(Paint& paint, const uint8_t* font, const char* text, int left, int top, int scale,
             int x, int y, Colour ink) {
    if (textInk(font, text, left, top, scale, x - 1, y - 1)) paint.over(engraveDark, 0.9f);
    if (textInk(font, text, left, top, scale, x, y)) paint.over(ink, 1);
}

// --- Segmented bars (meters and volume) ---------------------------------------------

Colour meterHeat(float heat) {
    const Colour green = hex(0x38F06A), yellow = hex(0xFFE04A), red = hex(0xFF4434);
    return heat < 0.65f ? mix(green, yellow, heat / 0.65f) : mix(yellow, red, (heat - 0.65f) / 0.35f);
}

// One column of a bar of 4-pixel segments: three lit columns and a dimmer one.
Colour barPixel(Colour hot, int column, int row, int rows, bool on) {
    const bool gap = column % 4 == 3;
    const float shade = 1.15f - 0.35f * row / std::max(rows - 1, 1);  // lighter on top
    if (on) return mix(panelColour, hot * shade, gap ? 0.45f : 1.0f);
    return mix(panelColour, hot, gap ? 0.05f : 0.16f);
}

void drawMeters(Paint& paint, int x, int y, bool on) {
    if (y < meterY || y >= meterY + meterHeight) return;
    const int row = y - meterY;
    const int leftColumn = x - meterLeftX, rightColumn = x - meterRightX;
    if (leftColumn >= 0 && leftColumn < meterWidth) {
        // The left meter's zero end is its right end, next to the right meter.
        const int fromCentre = meterWidth - 1 - leftColumn;
        paint.over(barPixel(meterHeat(fromCentre / float(meterWidth - 1)), fromCentre, row, meterHeight, on), 1);
    }
    if (rightColumn >= 0 && rightColumn < meterWidth)
        paint.over(barPixel(meterHeat(rightColumn / float(meterWidth - 1)), rightColumn, row, meterHeight, on), 1);
}

void drawVolume(Paint& paint, int x, int y, bool on) {
    const WidgetArt& v = widgetArt[VolumeWidget];
    if (x < v.left || x >= v.left + v.width || y < v.top || y >= v.top + v.height) return;
    const float t = (x - v.left) / float(v.width - 1);
    const Colour hot = mix(hex(0x30D8C8), accent, t);
    paint.over(barPixel(hot, x - v.left, y - v.top, v.height, on), 1);
}

// --- Controls ----------------------------------------------------------------------

// A push button face with its outline, bevel and symbol, up or held down.
template <typename Shape>
void drawKey(Paint& paint, Vec p, const Shape& shape, int widget, Vec symbolCentre, bool down,
             Colour glow, float top, float bottom) {
    const float d = shape(p);
    if (d > 1.5f) return;
    paint.over(outlineDark, cover(d));
    const auto face = [&](Vec q) { return shape(q) + 1.0f; };
    const float t = clamp01((p.y - top) / std::max(bottom - top, 1.0f));
    Colour c = down ? mix(keyDownTop, keyDownBottom, t) : mix(keyTop, keyBottom, t);
    c = lit(c, bevel(face, p, 2.5f, !down) * (down ? 0.45f : 0.6f));
    paint.over(c, cover(face(p)));

    // Held down, the symbol sinks by a pixel and lights up with a soft halo.
    const Vec s = down ? Vec{symbolCentre.x + 1, symbolCentre.y + 1} : symbolCentre;
    const float sd = symbolShape(p, widget, s);
    if (face(p) < 0) {
        if (down) {
            paint.over(glow, 0.35f * std::exp(-std::max(sd, 0.0f) / 1.6f) * cover(face(p)));
            paint.over(lit(glow, 0.35f), cover(sd));
        } else {
            paint.over(engraveLight, cover(symbolShape(p, widget, Vec{s.x + 1, s.y + 1})) * 0.7f);
            paint.over(symbolUp, cover(sd));
        }
    }
}

void drawScrew(Paint& paint, Vec p, Vec c) {
    const float d = sdCircle(p, c, 3.2f);
    if (d > 1) return;
    paint.over(outlineDark, cover(d) * 0.8f);
    const auto head = [&](Vec q) { return sdCircle(q, c, 2.4f); };
    paint.over(lit(hex(0x8A929C), bevel(head, p, 1.5f, true) * 0.5f), cover(head(p)));
    paint.over(hex(0x2A2F36), cover(sdSegment(p, Vec{c.x - 1.8f, c.y + 1.2f}, Vec{c.x + 1.8f, c.y - 1.2f}, 0.45f)));
}

// Straight-alpha 0xAARRGGBB; a fully transparent pixel is 0.
uint32_t pack(const Paint& paint) {
    const Colour c = paint.a > 0 ? paint.c * (1 / paint.a) : Colour{0, 0, 0};
    const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255)); };
    const uint32_t alpha = byte(paint.a);
    if (alpha == 0) return 0;
    return alpha << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// --- The whole face -------------------------------------------------------------------

uint32_t skinPixel(const uint8_t* font, const SkinState& state, int x, int y) {
    const Vec p{x + 0.5f, y + 0.5f};
    Paint paint;

    // Body: dark rim, then brushed metal with a bevel along the edge.
    const float body = bodyShape(p);
    if (body > 1) return 0;
    paint.over(outlineDark, cover(body));
    const auto face = [](Vec q) { return bodyShape(q) + 1.2f; };
    Colour metal = mix(metalTop, metalBottom, clamp01(y / float(skinHeight)));
    metal = lit(metal, grain(x, y) + bevel(face, p, 3.5f, true) * 0.55f);
    paint.over(metal, cover(face(p)));

    // Display panel, sunk into the body, with its divisions.
    const auto panel = [](Vec q) { return sdBox(q, 12, 25, 244, 66, 5); };
    if (panel(p) < 1.5f) {
        paint.over(lit(metal, 0.35f), cover(sdBox(p, 12, 25, 245, 67, 5)));  // lower lip catches light
        paint.over(outlineDark, cover(panel(p)));
        const auto inner = [&](Vec q) { return panel(q) + 1; };
        paint.over(lit(panelColour, bevel(inner, p, 3, false) * 0.6f), cover(inner(p)));
        if (inner(p) < 0) {
            paint.over(lcdLine, cover(sdBox(p, 193, 29, 194, 47, 0)));     // meters | time
            for (int k = 0; k <= 10; k++) {                                // scale ticks
                const float tx = meterLeftX + meterWidth - 0.5f - k * 8;
                const float ux = meterRightX + 0.5f + k * 8;
                const float h = k % 5 == 0 ? 3.0f : 1.5f;
                paint.over(lcdDim, cover(sdBox(p, tx - 0.5f, meterY - 2 - h, tx + 0.5f, meterY - 2, 0)));
                paint.over(lcdDim, cover(sdBox(p, ux - 0.5f, meterY - 2 - h, ux + 0.5f, meterY - 2, 0)));
            }
            drawMeters(paint, x, y, state.metersLit);
            // Banner well around the title window.
            const auto well = [](Vec q) {
                return sdBox(q, bannerLeft - 5, bannerTop - 4, bannerRight + 6, bannerBottom + 4, 3);
            };
            paint.over(lcdLine, cover(well(p)));
            paint.over(wellColour, cover(well(p) + 1));
        }
    }

    // Volume groove and bar, with its label.
    const WidgetArt& vol = widgetArt[VolumeWidget];
    const auto groove = [&](Vec q) {
        return sdBox(q, vol.left - 3, vol.top - 2, vol.left + vol.width + 3, vol.top + vol.height + 2, 3);
    };
    if (groove(p) < 1.5f) {
        paint.over(outlineDark, cover(groove(p)));
        paint.over(panelColour, cover(groove(p) + 1));
        drawVolume(paint, x, y, state.volumeLit);
    }
    engrave(paint, font, "VOL", vol.left + vol.width + 8, vol.top, 1, x, y, engraveLight);

    // Lettering, grille and screws.
    engrave(paint, font, "MODULE PLAYER", 22, 8, 1, x, y, engraveLight);
    engrave(paint, font, "QUORREL", 14, 90, 2, x, y, hex(0xD8DEE6));
    engrave(paint, font, "#1", 134, 90, 2, x, y, accent);
    engrave(paint, font, "NINE TUNES, ONE SKIN", 14, 112, 1, x, y, engraveLight);
    // Speaker grille: 3 rows of 22 holes, 7 pixels apart; only the nearest hole matters.
    const int holeColumn = std::clamp(static_cast<int>(std::lround((p.x - 18.5f) / 7)), 0, 21);
    const int holeRow = std::clamp(static_cast<int>(std::lround((p.y - 127.5f) / 7)), 0, 2);
    const float hole = sdCircle(p, Vec{18.5f + holeColumn * 7, 127.5f + holeRow * 7}, 1.7f);
    if (hole < 1.5f) {
        paint.over(lit(metal, 0.25f), cover(hole - 0.6f) * 0.6f);
        paint.over(hex(0x07090B), cover(hole));
    }
    drawScrew(paint, p, Vec{11.5f, 11.5f});
    drawScrew(paint, p, Vec{11.5f, 141.5f});
    drawScrew(paint, p, Vec{238.5f, 141.5f});

    // The control pad: a sunken round bed, four quarter keys and the stop key.
    const float bed = sdCircle(p, padCentre, padOuterRadius + 2.5f);
    if (bed < 1.5f) {
        paint.over(lit(metal, 0.3f), cover(sdCircle(p, Vec{padCentreX + 0.7f, padCentreY + 0.7f}, padOuterRadius + 2.5f)));
        paint.over(hex(0x0A0C10), cover(bed));
        const int quarterWidget[4] = {PauseWidget, PlayWidget, PreviousWidget, NextWidget};
        for (int q = 0; q < 4; q++) {
            const int w = quarterWidget[q];
            drawKey(paint, p, [q](Vec v) { return quarterShape(v, q); }, w, quarterSymbolCentre(q),
                    state.pressed == w, symbolGlow, padCentreY - padOuterRadius, padCentreY + padOuterRadius);
        }
        drawKey(paint, p, stopShape, StopWidget, padCentre, state.pressed == StopWidget, stopGlow,
                padCentreY - stopRadius, padCentreY + stopRadius);
    }

    // Minimise and close on the cut corner.
    for (int w : {MinimizeWidget, CloseWidget}) {
        const Vec c = buttonCentre(w);
        const float r = widgetArt[w].height / 2.0f;
        drawKey(paint, p, [w](Vec v) { return smallButtonShape(v, w); }, w, c, state.pressed == w,
                w == CloseWidget ? stopGlow : symbolGlow, c.y - r, c.y + r);
    }
    return pack(paint);
}

}  // namespace

SkinImage renderSkin(const uint8_t* font, const SkinState& state) {
    SkinImage image{skinWidth, skinHeight, std::vector<uint32_t>(skinWidth * skinHeight)};
    for (int y = 0; y < skinHeight; y++)
        for (int x = 0; x < skinWidth; x++) image.pixels[y * skinWidth + x] = skinPixel(font, state, x, y);
    return image;
}

SkinImage renderMask() {
    SkinImage mask{skinWidth, skinHeight, std::vector<uint32_t>(skinWidth * skinHeight)};
    for (int y = 0; y < skinHeight; y++) {
        for (int x = 0; x < skinWidth; x++) {
            const Vec p{x + 0.5f, y + 0.5f};
            uint32_t colour = maskSkin;
            if (bodyShape(p) > 0) colour = maskOutside;
            else if (quarterShape(p, 0) < 0) colour = widgetArt[PauseWidget].hitColor;
            else if (quarterShape(p, 1) < 0) colour = widgetArt[PlayWidget].hitColor;
            else if (quarterShape(p, 2) < 0) colour = widgetArt[PreviousWidget].hitColor;
            else if (quarterShape(p, 3) < 0) colour = widgetArt[NextWidget].hitColor;
            else if (stopShape(p) < 0) colour = widgetArt[StopWidget].hitColor;
            else if (smallButtonShape(p, MinimizeWidget) < 0) colour = widgetArt[MinimizeWidget].hitColor;
            else if (smallButtonShape(p, CloseWidget) < 0) colour = widgetArt[CloseWidget].hitColor;
            else if (volumeRect(p) < 0) colour = widgetArt[VolumeWidget].hitColor;
            mask.pixels[y * skinWidth + x] = colour;
        }
    }
    return mask;
}

SkinImage cropImage(const SkinImage& image, int left, int top, int width, int height) {
    SkinImage out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int sx = left + x, sy = top + y;
            if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height)
                out.pixels[y * width + x] = image.pixels[sy * image.width + sx];
        }
    return out;
}

SkinArt makeSkinArt(const uint8_t* font) {
    SkinArt art;
    art.base = renderSkin(font, SkinState{});
    art.mask = renderMask();
    const SkinImage meters = renderSkin(font, SkinState{-1, true, false});
    art.eqLeft = cropImage(meters, meterLeftX, meterY, meterWidth, meterHeight);
    art.eqRight = cropImage(meters, meterRightX, meterY, meterWidth, meterHeight);
    for (int w = 0; w < widgetCount; w++) {
        const WidgetArt& a = widgetArt[w];
        const SkinState state = w == VolumeWidget ? SkinState{-1, false, true} : SkinState{w, false, false};
        art.sprites[w] = cropImage(renderSkin(font, state), a.left, a.top, a.width, a.height);
    }
    return art;
}
