#include "app/meters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_picture.h"

namespace {

int32_t word(uint32_t left, uint32_t right) { return static_cast<int32_t>(left | (right << 16)); }

// A silent reading (0) lights the zero end's mark every other frame; no
// level at all (-1: paused, stopped, no music) lights nothing, so a paused
// player's frames stand still.
TEST(Meters, SilenceAlternatesBetweenZeroAndNothingWhileNoLevelStaysDark) {
    struct Case {
        const char* what;
        int32_t reading;
        int32_t levels[4];  // frames 1 to 4
    } cases[] = {
        {"silence", 0, {0, -1, 0, -1}},
        {"no level", -1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        MeterState m;
        for (int frame = 0; frame < 4; ++frame) {
            updateMeters(m, c.reading);
            const int32_t expected = c.levels[frame];
            EXPECT_EQ(m.levelLeft, expected) << c.what << frame;
            EXPECT_EQ(m.levelRight, expected) << c.what << frame;
            EXPECT_EQ(m.peakLeft, expected) << c.what << frame;
            EXPECT_EQ(m.peakRight, expected) << c.what << frame;
        }
    }
}

// Once the level is gone, a bar and its mark fall away as in silence and
// then stay dark.
TEST(Meters, NoLevelAfterALoudFrameFallsAwayAndStaysDark) {
    MeterState m;
    updateMeters(m, word(64, 64));
    for (int frame = 1; frame <= 127; ++frame) updateMeters(m, -1);
    EXPECT_EQ(m.levelLeft, -1);
    EXPECT_EQ(m.peakLeft, 0);  // the mark at the zero end
    for (int frame = 0; frame < 3; ++frame) {
        updateMeters(m, -1);
        EXPECT_EQ(m.peakLeft, -1) << frame;
        EXPECT_EQ(m.peakRight, -1) << frame;
    }
}

TEST(Meters, LoudFrameDecaysAndPeakFallsSlowly) {
    MeterState m;
    updateMeters(m, word(64, 0));
    EXPECT_EQ(m.levelLeft, 127);
    EXPECT_EQ(m.peakLeft, 127);
    int frames = 0;
    while (m.levelLeft > -1) {
        updateMeters(m, 0);
        ++frames;
        EXPECT_EQ(m.levelLeft, std::max(127 - 4 * frames, -1));
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(m.peakLeft, 127 - 32);  // the mark stays above the bar
    while (m.peakLeft > 0) {
        updateMeters(m, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 127);
}

TEST(Meters, ReadingsAreDoubledAndCapped) {
    struct Case {
        uint32_t left, right;
        int32_t levelLeft, levelRight;
    };
    const Case cases[] = {{10, 20, 20, 40}, {63, 64, 126, 127}, {64, 0xFFFF, 127, 127}, {0x8000, 100, 127, 127}};
    for (const Case& c : cases) {
        MeterState m;
        updateMeters(m, word(c.left, c.right));
        EXPECT_EQ(m.levelLeft, c.levelLeft) << c.left;
        EXPECT_EQ(m.levelRight, c.levelRight) << c.right;
    }
}

// Meter pictures whose columns are numbered 1.. so a drawn frame shows which
// column went where; the frame is the background 0 elsewhere.
struct MeterFixture {
    TestPicture frame{150, 40, 0};
    TestPicture left{16, 1, 0};
    TestPicture right{16, 1, 0};
    MeterFixture() {
        for (uint32_t i = 0; i < 16; ++i) {
            left.data[i] = 100 + i;
            right.data[i] = 200 + i;
        }
    }
    // Frame row 38 from column x, `count` pixels.
    std::vector<uint32_t> row(int x, int count) const {
        return std::vector<uint32_t>(frame.data.begin() + 38 * 150 + x,
                                     frame.data.begin() + 38 * 150 + x + count);
    }
};

TEST(Meters, BarsGrowFromTheMiddleOutWithPeakMarks) {
    MeterFixture f;
    MeterState m;
    m.levelLeft = 32;   // 16 × 32 / 128 = 4 columns
    m.peakLeft = 64;    // column 8 from the right end
    m.levelRight = 24;  // 3 columns
    m.peakRight = 127;  // 16 × 127 / 128 = column 15
    drawMeters(&f.frame.image, m, &f.left.image, &f.right.image);
    // Left meter at x 28..43: its rightmost 4 columns and the mark at column 16-1-8 = 7.
    EXPECT_EQ(f.row(28, 16), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 107, 0, 0, 0, 0, 112, 113, 114, 115}));
    // Right meter at x 111..126: its leftmost 3 columns and the mark at column 15.
    EXPECT_EQ(f.row(111, 16), (std::vector<uint32_t>{200, 201, 202, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 215}));
}

TEST(Meters, SilentMetersShowOnlyTheZeroEndMark) {
    MeterFixture f;
    MeterState m;
    updateMeters(m, 0);
    drawMeters(&f.frame.image, m, &f.left.image, &f.right.image);
    EXPECT_EQ(f.row(28, 16), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 115}));
    EXPECT_EQ(f.row(111, 16), (std::vector<uint32_t>{200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    updateMeters(m, 0);  // the next frame: nothing at all
    TestPicture clean(150, 40, 0);
    drawMeters(&clean.image, m, &f.left.image, &f.right.image);
    EXPECT_EQ(clean.data, std::vector<uint32_t>(150 * 40, 0));
}

TEST(Meters, SmallFrameIsNotWrittenOutside) {
    // A frame too small for the built-in positions: the right meter lies
    // wholly outside, the left one partly. Nothing may be written beyond it.
    TestPicture left(16, 4, 7), right(16, 4, 9);
    TestPicture frame(40, 40, 0);
    MeterState m{127, 127, 127, 127};
    drawMeters(&frame.image, m, &left.image, &right.image);
    EXPECT_EQ(frame.at(39, 38), 7u);
    EXPECT_EQ(frame.at(28, 39), 7u);
}

TEST(VolumeBar, LightsThePercentageOfTheSprite) {
    TestPicture sprite(100, 2, 5);
    Widget bar;
    bar.left = 33;
    bar.top = 70;
    bar.width = 100;
    bar.height = 2;
    bar.sprite = &sprite.image;
    struct Case {
        int32_t percent;
        int lit;
    };
    for (const Case c : {Case{0, 0}, Case{99, 99}, Case{50, 50}, Case{-1, 0}}) {
        TestPicture frame(200, 80, 0);
        drawVolumeBar(&frame.image, bar, c.percent);
        int lit = 0;
        for (int x = 0; x < 200; ++x) lit += frame.at(x, 71) == 5;
        EXPECT_EQ(lit, c.lit) << c.percent;
        if (c.lit > 0) {
            EXPECT_EQ(frame.at(33, 70), 5u);
            EXPECT_EQ(frame.at(33 + c.lit - 1, 71), 5u);
            EXPECT_EQ(frame.at(33 + c.lit, 71), 0u);
        }
    }
}

}  // namespace
