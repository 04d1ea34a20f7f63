#include "generators/skin/skin_render.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A font whose every glyph is solid ink, so the lettering is drawn in full.
const std::array<uint8_t, 2048> solidFont = [] {
    std::array<uint8_t, 2048> f{};
    f.fill(0xFF);
    return f;
}();

// The art is rendered once for all tests: it is the same every time.
const SkinArt& art() {
    static const SkinArt rendered = makeSkinArt(solidFont.data());
    return rendered;
}

uint32_t at(const SkinImage& image, int x, int y) { return image.pixels[y * image.width + x]; }
uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }
int brightness(uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

bool inRect(const WidgetArt& w, int x, int y) {
    return x >= w.left && x < w.left + w.width && y >= w.top && y < w.top + w.height;
}

TEST(SkinMask, EachHitColourLiesOnlyInsideItsWidgets) {
    const SkinImage& mask = art().mask;
    ASSERT_EQ(mask.width, skinWidth);
    ASSERT_EQ(mask.height, skinHeight);
    int hits[widgetCount] = {};
    for (int y = 0; y < skinHeight; y++) {
        for (int x = 0; x < skinWidth; x++) {
            const uint32_t c = at(mask, x, y);
            if (c == maskOutside || c == maskSkin) continue;
            // A hit colour must belong to exactly one widget whose rectangle
            // holds the pixel; white is shared by three, told apart by place.
            int owner = -1, owners = 0;
            for (int w = 0; w < widgetCount; w++) {
                if (widgetArt[w].hitColor == c && inRect(widgetArt[w], x, y)) {
                    owner = w;
                    owners++;
                }
            }
            ASSERT_EQ(owners, 1) << "mask colour " << std::hex << c << std::dec << " at " << x << "," << y;
            hits[owner]++;
        }
    }
    for (int w = 0; w < widgetCount; w++) {
        SCOPED_TRACE(widgetArt[w].spriteName);
        // Most of each control is clickable: at least half of a round
        // button's rectangle and all of the volume bar.
        const int area = widgetArt[w].width * widgetArt[w].height;
        EXPECT_GE(hits[w], w == VolumeWidget ? area : area / 2);
    }
}

TEST(SkinMask, WhiteWidgetsDoNotOverlap) {
    const int white[] = {MinimizeWidget, CloseWidget, VolumeWidget};
    for (int a : white) {
        for (int b : white) {
            if (a >= b) continue;
            const WidgetArt &p = widgetArt[a], &q = widgetArt[b];
            const bool apart = p.left + p.width <= q.left || q.left + q.width <= p.left ||
                               p.top + p.height <= q.top || q.top + q.height <= p.top;
            EXPECT_TRUE(apart) << p.spriteName << " and " << q.spriteName;
        }
    }
}

TEST(SkinBase, OutlineAgreesWithTheMask) {
    const SkinImage& base = art().base;
    ASSERT_EQ(base.width, skinWidth);
    ASSERT_EQ(base.height, skinHeight);
    int edge = 0;
    for (int y = 0; y < skinHeight; y++) {
        for (int x = 0; x < skinWidth; x++) {
            const uint32_t a = alphaOf(at(base, x, y));
            if (at(art().mask, x, y) == maskOutside) {
                EXPECT_LE(a, 128u) << x << "," << y;
            } else {
                EXPECT_GE(a, 128u) << x << "," << y;
            }
            if (a > 0 && a < 255) edge++;
        }
    }
    // The outline is anti-aliased for the per-pixel-alpha window.
    EXPECT_GT(edge, 100);
    EXPECT_EQ(at(base, 0, 0), 0u);
    EXPECT_EQ(alphaOf(at(base, skinWidth / 2, skinHeight / 2)), 255u);
}

TEST(SkinBase, TextAreasAreDarkSoWhiteTextReads) {
    const SkinImage& base = art().base;
    struct Area {
        const char* name;
        int x0, y0, x1, y1;
    };
    // The banner window and the box of a five-character time centred on its point.
    const Area areas[] = {
        {"banner", bannerLeft, bannerTop, bannerRight, bannerBottom},
        {"time", timeCentreX - 20, timeCentreY - 4, timeCentreX + 19, timeCentreY + 3},
    };
    for (const Area& a : areas)
        for (int y = a.y0; y <= a.y1; y++)
            for (int x = a.x0; x <= a.x1; x++) {
                EXPECT_EQ(alphaOf(at(base, x, y)), 255u) << a.name;
                EXPECT_LT(brightness(at(base, x, y)), 3 * 48) << a.name << " " << x << "," << y;
            }
}

TEST(SkinSprites, ShowOnlyTheirOwnControlHeldDown) {
    for (int w = 0; w < widgetCount; w++) {
        const WidgetArt& a = widgetArt[w];
        const SkinImage& sprite = art().sprites[w];
        SCOPED_TRACE(a.spriteName);
        ASSERT_EQ(sprite.width, a.width);
        ASSERT_EQ(sprite.height, a.height);
        int changed = 0;
        for (int y = 0; y < a.height; y++) {
            for (int x = 0; x < a.width; x++) {
                const uint32_t s = at(sprite, x, y);
                // Copied over the frame alpha included, so no hole may show.
                EXPECT_EQ(alphaOf(s), 255u) << x << "," << y;
                const int sx = a.left + x, sy = a.top + y;
                if (s == at(art().base, sx, sy)) continue;
                changed++;
                // A changed pixel lies on or right next to (the outline of)
                // this control's own clickable area.
                bool nearOwn = false;
                for (int dy = -2; dy <= 2 && !nearOwn; dy++)
                    for (int dx = -2; dx <= 2 && !nearOwn; dx++)
                        nearOwn = sx + dx >= 0 && sy + dy >= 0 && sx + dx < skinWidth &&
                                  sy + dy < skinHeight && at(art().mask, sx + dx, sy + dy) == a.hitColor &&
                                  inRect(a, sx + dx, sy + dy);
                EXPECT_TRUE(nearOwn) << "changed pixel " << x << "," << y;
            }
        }
        EXPECT_GT(changed, a.width * a.height / 4);
    }
}

TEST(SkinMeters, LitPicturesFitTheMeterPlacesAndAreBrighterThanTheBase) {
    struct Meter {
        const SkinImage* image;
        int left;
    };
    const Meter meters[] = {{&art().eqLeft, meterLeftX}, {&art().eqRight, meterRightX}};
    for (const Meter& m : meters) {
        ASSERT_EQ(m.image->width, meterWidth);
        ASSERT_EQ(m.image->height, meterHeight);
        // Every column is lit, so a peak mark on any column shows.
        for (int x = 0; x < meterWidth; x++) {
            int lit = 0, unlit = 0;
            for (int y = 0; y < meterHeight; y++) {
                EXPECT_EQ(alphaOf(at(*m.image, x, y)), 255u);
                lit += brightness(at(*m.image, x, y));
                unlit += brightness(at(art().base, m.left + x, meterY + y));
            }
            EXPECT_GT(lit, 2 * unlit) << "column " << x;
        }
    }
}

TEST(SkinImages, RenderingIsDeterministic) {
    const SkinImage again = renderSkin(solidFont.data(), SkinState{});
    EXPECT_EQ(again.pixels, art().base.pixels);
    EXPECT_EQ(renderMask().pixels, art().mask.pixels);
}

TEST(CropImage, CopiesTheRectangleAndLeavesOutsidePixelsTransparent) {
    const SkinImage image{3, 2, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(cropImage(image, 1, 0, 2, 2).pixels, (std::vector<uint32_t>{2, 3, 5, 6}));
    EXPECT_EQ(cropImage(image, 2, 1, 2, 2).pixels, (std::vector<uint32_t>{6, 0, 0, 0}));
    EXPECT_EQ(cropImage(image, -1, -1, 2, 2).pixels, (std::vector<uint32_t>{0, 0, 0, 1}));
}

}  // namespace
