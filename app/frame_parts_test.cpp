#include "app/frame_parts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "testkit/test_picture.h"

namespace {

using platform::FrameRect;

constexpr int32_t Width = 250, Height = 152;

// A pixel of its own for every place of a picture, so that a pixel put back
// from the wrong place, or not put back, shows.
void fillNoise(TestPicture& picture, uint32_t seed) {
    for (int32_t y = 0; y < picture.image.height; y++)
        for (int32_t x = 0; x < picture.image.width; x++) {
            uint32_t v = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ seed;
            v ^= v >> 13;
            picture.data[size_t(y) * size_t(picture.image.width) + size_t(x)] = 0xFF000000u | (v * 2654435761u >> 8);
        }
}

// Every glyph has a shape of its own.
BitmapFont patternFont() {
    BitmapFont font;
    uint8_t glyphs[2048];
    for (int i = 0; i < 2048; i++) glyphs[i] = uint8_t((i / 8) * 37 + (i % 8) * 11 + 1);
    font.loadBytes(glyphs, sizeof glyphs);
    return font;
}

// Where the sprites lie: apart as on the built-in skin, or heaped over one
// another, the banner, the meters and the time, some reaching out of the frame.
struct Layout {
    const char* name;
    FrameRect places[widgetCount];
};

const Layout layouts[] = {
    {"apart",
     {{20, 100, 40, 116}, {44, 100, 64, 116}, {68, 100, 88, 116}, {92, 100, 112, 116}, {116, 100, 136, 116},
      {200, 4, 214, 16}, {220, 4, 234, 16}, {33, 70, 133, 76}}},
    {"heaped",
     {{20, 50, 60, 70}, {100, 20, 210, 75}, {190, 28, 240, 40}, {100, 36, 130, 48}, {-10, -6, 40, 44},
      {230, 140, 270, 170}, {205, 30, 212, 60}, {25, 35, 125, 80}}},
};

class FrameIdentity : public ::testing::Test {
protected:
    TestPicture base{Width, Height, 0};
    TestPicture leftMeter{83, 10, 0};
    TestPicture rightMeter{83, 10, 0};
    std::vector<std::unique_ptr<TestPicture>> sprites;
    WidgetTable widgets{};
    BitmapFont font = patternFont();
    Tune tunes[3] = {};
    BannerState banner;
    MeterState meters;
    int32_t volumePercent = 75;
    int32_t seconds = 0;

    void SetUp() override {
        fillNoise(base, 1);
        fillNoise(leftMeter, 2);
        fillNoise(rightMeter, 3);
        std::snprintf(tunes[0].title, sizeof tunes[0].title, "%s", "Short one");
        std::snprintf(tunes[1].title, sizeof tunes[1].title, "%s", std::string(40, 'W').c_str());  // scrolls
        std::snprintf(tunes[2].title, sizeof tunes[2].title, "%s", "");
    }
    void TearDown() override { releaseBanner(banner); }

    void place(const Layout& layout) {
        sprites.clear();
        for (int32_t i = 0; i < widgetCount; i++) {
            const FrameRect& r = layout.places[i];
            Widget& w = widgets[i];
            w = Widget{};
            w.left = r.left;
            w.top = r.top;
            w.width = r.right - r.left;
            w.height = r.bottom - r.top;
            w.isButton = i != VolumeWidget;
            sprites.push_back(std::make_unique<TestPicture>(w.width, w.height, 0));
            fillNoise(*sprites.back(), 10 + uint32_t(i));
            w.sprite = &sprites.back()->image;
        }
    }

    FrameContent content() const {
        FrameContent c;
        c.base = &base.image;
        c.widgets = &widgets;
        c.banner = &banner;
        c.meters = &meters;
        c.leftMeter = &leftMeter.image;
        c.rightMeter = &rightMeter.image;
        c.volumePercent = volumePercent;
        c.font = &font;
        c.elapsedSeconds = seconds;
        return c;
    }

    // What the player does in frame `f` of the run: changes of tune, the
    // credits, a tune playing and pausing (its level, then silence), volume
    // drags, buttons pressed and latched, the clock running and jumping.
    void step(int32_t f, int32_t& tuneIndex) {
        if (f == 150) tuneIndex = 1;
        if (f == 700) banner.bannerReset = banner.creditsRequested = true;
        if (f == 1000) tuneIndex = 2;
        if (f == 1100) tuneIndex = 0;
        advanceBanner(banner, tuneIndex, tunes, font, "The credits line, wide enough to scroll through the banner");
        const bool sounding = f < 400 || (f > 520 && f < 1050);
        const uint32_t l = uint32_t(f * 7919 % 70), r = uint32_t(f * 104729 % 70);
        updateMeters(meters, sounding ? int32_t(l | r << 16) : -1);
        if (f >= 300 && f < 360) volumePercent = (volumePercent + (f % 3 == 0 ? 7 : -3) + 101) % 101;
        if (f >= 450 && f < 480) volumePercent = (volumePercent + 13) % 101;  // paused
        if (f == 360) volumePercent = 0;
        if (f == 380) volumePercent = 100;
        Widget& next = widgets[NextWidget];
        next.pressed = f % 90 >= 40 && f % 90 < 60;
        next.armed = f % 90 < 50;
        widgets[PlayWidget].latched = sounding;
        widgets[PauseWidget].latched = !sounding;
        if (sounding && f % 33 == 0) seconds++;
        if (f == 800) seconds = 599;   // a seek: 9:59, then 10:00, one glyph wider
        if (f == 1040) seconds = 3;    // and back
    }
};

// Over a long run, every frame composed only where it changed equals the
// frame composed whole, byte for byte; and a screen given only the changed
// rectangles shows it too.
TEST_F(FrameIdentity, EveryFrameEqualsTheFrameComposedWhole) {
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        place(layout);
        releaseBanner(banner);
        banner = BannerState{};
        meters = MeterState{};
        TestPicture changed(Width, Height, 0), whole(Width, Height, 0), screen(Width, Height, 0);
        FrameParts parts;
        int32_t tuneIndex = 0, nothingChanged = 0;
        for (int32_t f = 0; f < 1300; f++) {
            step(f, tuneIndex);
            const platform::FrameChanges changes = composeChanges(&changed.image, content(), parts);
            composeWhole(&whole.image, content());
            ASSERT_EQ(changed.data, whole.data) << "frame " << f;
            if (changes.whole) screen.data = changed.data;
            for (int32_t k = 0; k < changes.count; k++) {
                const FrameRect& r = changes.rects[k];
                ASSERT_FALSE(r.empty());
                ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= Width && r.bottom <= Height) << "frame " << f;
                for (int32_t y = r.top; y < r.bottom; y++)
                    for (int32_t x = r.left; x < r.right; x++)
                        screen.data[size_t(y) * Width + size_t(x)] = changed.at(x, y);
            }
            ASSERT_EQ(screen.data, whole.data) << "frame " << f;
            if (!changes.whole && changes.count == 0) nothingChanged++;
        }
        // The paused stretch, once the meters and the banner have settled,
        // changes nothing while the clock stands.
        EXPECT_GT(nothingChanged, 0);
    }
}

// The first frame, and any after the parts were marked invalid, is whole;
// a frame that repeats the last one changes nothing; one changed part gives
// its rectangle alone.
TEST_F(FrameIdentity, SaysWhatChanged) {
    place(layouts[0]);
    TestPicture frame(Width, Height, 0);
    FrameParts parts;
    EXPECT_TRUE(composeChanges(&frame.image, content(), parts).whole);
    platform::FrameChanges again = composeChanges(&frame.image, content(), parts);
    EXPECT_FALSE(again.whole);
    EXPECT_EQ(again.count, 0);
    volumePercent = 10;
    platform::FrameChanges volume = composeChanges(&frame.image, content(), parts);
    ASSERT_EQ(volume.count, 1);
    EXPECT_EQ(volume.rects[0].left, 33);
    EXPECT_EQ(volume.rects[0].top, 70);
    EXPECT_EQ(volume.rects[0].right, 133);
    EXPECT_EQ(volume.rects[0].bottom, 76);
    parts.valid = false;
    EXPECT_TRUE(composeChanges(&frame.image, content(), parts).whole);
}

}  // namespace
