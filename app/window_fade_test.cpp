/*
 * Steps a WindowFade frame by frame and checks how long a fade lasts, that it can turn round
 * midway, and that it lands exactly on its target.
 */
#include "app/window_fade.h"

#include <gtest/gtest.h>

namespace {

// Gives 0 when the level is already reached; the cap of 1000 makes a fade that misses it fail the
// test instead of hanging.
int framesUntil(WindowFade& fade, bool active, int level) {
    int frames = 0;
    while (fade.windowAlpha != level && frames < 1000) {
        stepWindowFade(fade, active);
        ++frames;
    }
    return frames;
}

TEST(WindowFade, TakesTwentyFourFramesEachWay) {
    WindowFade fade;
    stepWindowFade(fade, true);
    EXPECT_EQ(fade.windowAlpha, 255);  // already at the active level
    // 255 - 159 = 96, and 96 / 4 = 24 frames.
    EXPECT_EQ(framesUntil(fade, false, 159), 24);
    stepWindowFade(fade, false);
    EXPECT_EQ(fade.windowAlpha, 159);  // holds at the inactive level
    EXPECT_EQ(framesUntil(fade, true, 255), 24);
}

TEST(WindowFade, ReversesFromTheLevelReached) {
    WindowFade fade;
    for (int i = 0; i < 5; ++i) stepWindowFade(fade, false);
    EXPECT_EQ(fade.fadeLevel, 235);
    stepWindowFade(fade, true);
    EXPECT_EQ(fade.windowAlpha, 239);
    EXPECT_EQ(framesUntil(fade, true, 255), 4);
}

TEST(WindowFade, StopsExactlyAtTargetFromOddLevels) {
    WindowFade fade;
    // 161 - 4 = 157 would pass 159, so the clamp has to act.
    fade.fadeLevel = 161;
    stepWindowFade(fade, false);
    EXPECT_EQ(fade.windowAlpha, 159);
    fade.fadeLevel = 253;
    stepWindowFade(fade, true);
    EXPECT_EQ(fade.windowAlpha, 255);
}

}  // namespace
