/*
 * Checks the choice of scale, the conversion of pointer positions and the enlarging of rows,
 * pictures and shape runs. The scale tests run tables of inputs through the text and the numeric
 * entry point. The others compare small hand-worked inputs with exact results, including scale 1,
 * where rows and runs take a path of their own.
 */
#include "platform/display_scale.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DisplayScale, TheSettingFirstThenTheScreensDensity) {
    struct Case {
        const char* setting;
        const char* xftDpi;
        int32_t scale;
    };
    // "143.9" stays below the step at 144 because the fraction is kept, and "dense" holds no
    // number, so it counts as density 0.
    const Case cases[] = {
        {nullptr, nullptr, 1},
        {"2", nullptr, 2},
        {"4", "96", 4},
        {"1", "300", 1},       // the setting wins over the density
        {"0", "144", 2},       // outside 1 to 4: the density decides
        {"5", nullptr, 1},
        {"2x", "96", 1},       // not a whole number
        {"", "192", 2},
        {nullptr, "96", 1},
        {nullptr, "143.9", 1},
        {nullptr, "144", 2},
        {nullptr, "239", 2},
        {nullptr, "240.0", 3},
        {nullptr, "384", 3},   // the density gives at most 3
        {nullptr, "dense", 1},
    };
    // A null pointer must not be streamed as text, so the failure message shows "(unset)" instead.
    for (const Case& c : cases)
        EXPECT_EQ(displayScaleFrom(c.setting, c.xftDpi), c.scale)
            << (c.setting ? c.setting : "(unset)") << " / " << (c.xftDpi ? c.xftDpi : "(unset)");
}

// Windows' monitor DPI, a number: the same steps, the same override.
TEST(DisplayScale, FromAMonitorsDpi) {
    struct Case {
        const char* setting;
        double dpi;
        int32_t scale;
    };
    // The setting "9" is above the maximum of 4, so 192 decides and gives 2.
    const Case cases[] = {
        {nullptr, 96, 1}, {nullptr, 120, 1}, {nullptr, 143, 1}, {nullptr, 144, 2}, {nullptr, 192, 2},
        {nullptr, 240, 3}, {nullptr, 480, 3}, {nullptr, 0, 1},  {"3", 96, 3},     {"1", 192, 1},
        {"9", 192, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayScaleForDpi(c.setting, c.dpi), c.scale) << (c.setting ? c.setting : "(unset)") << " / " << c.dpi;
}

TEST(DisplayScale, PointerPositionsRoundTowardsMinusInfinity) {
    EXPECT_EQ(toSkinPixels(0, 2), 0);
    EXPECT_EQ(toSkinPixels(1, 2), 0);
    EXPECT_EQ(toSkinPixels(499, 2), 249);
    EXPECT_EQ(toSkinPixels(500, 2), 250);  // just right of a 250-pixel skin: outside
    // Plain division would give 0 here, a position inside the window; the function computes -((1 +
    // 1) / 2) = -1.
    EXPECT_EQ(toSkinPixels(-1, 2), -1);    // just left of the window: outside
    EXPECT_EQ(toSkinPixels(-2, 2), -1);
    // Here -((3 + 1) / 2) = -2, where truncation would give -1.
    EXPECT_EQ(toSkinPixels(-3, 2), -2);
    EXPECT_EQ(toSkinPixels(-7, 1), -7);
    EXPECT_EQ(toSkinPixels(11, 3), 3);
}

TEST(DisplayScale, RowsRepeatEachPixelAfterConverting) {
    const uint32_t source[] = {0x00000001, 0x80000002, 0xFF000003};
    uint32_t target[9] = {};
    // The conversion fills in the alpha bits, so 0x00000001 must appear three times as 0xFF000001.
    enlargeRow(source, 3, 3, target, [](uint32_t p) { return p | 0xFF000000u; });
    const uint32_t expected[9] = {0xFF000001, 0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002,
                                  0xFF000002, 0xFF000003, 0xFF000003, 0xFF000003};
    for (int i = 0; i < 9; i++) EXPECT_EQ(target[i], expected[i]) << i;

    // Scale 1 skips the repeating loop, so the conversion is checked there separately.
    uint32_t same[3] = {};
    enlargeRow(source, 3, 1, same, [](uint32_t p) { return p + 1; });
    EXPECT_EQ(same[0], 0x00000002u);
    EXPECT_EQ(same[2], 0xFF000004u);
}

// A 2 × 2 picture at scale 2 into rows with two pixels of padding each: every
// skin pixel a 2 × 2 square, the padding left alone.
TEST(DisplayScale, PicturesRepeatEachRowAndEachPixel) {
    const uint32_t source[4] = {1, 2, 3, 4};
    constexpr uint32_t Pad = 0xDEADBEEF;
    std::vector<uint32_t> target(4 * 6, Pad);
    // The pitch is given in bytes: 24 per row, of which the enlarged picture fills 16.
    enlargePicture(source, 2, 2, 2, target.data(), 6 * sizeof(uint32_t));
    const std::vector<uint32_t> expected = {1, 1, 2, 2, Pad, Pad, 1, 1, 2, 2, Pad, Pad,
                                            3, 3, 4, 4, Pad, Pad, 3, 3, 4, 4, Pad, Pad};
    EXPECT_EQ(target, expected);
}

TEST(DisplayScale, ShapeRunsCoverEveryScreenRowOfTheirSkinRow) {
    const std::vector<ShapeRun> runs = {{0, 0, 5}, {1, 1, 1}, {3, 1, 2}};
    // Order matters in this comparison: both runs of skin row 1 come out for screen row 2 before
    // either appears for row 3. The run {3, 1, 2} becomes {6, 2, 4} and {6, 3, 4}.
    const std::vector<ShapeRun> doubled = {{0, 0, 10}, {0, 1, 10}, {2, 2, 2}, {6, 2, 4}, {2, 3, 2}, {6, 3, 4}};
    EXPECT_EQ(enlargeRuns(runs, 2), doubled);
    EXPECT_EQ(enlargeRuns(runs, 1), runs);
    EXPECT_TRUE(enlargeRuns({}, 3).empty());
}

}  // namespace
}  // namespace platform
