// The window's opacity, faded toward full while the window is active and
// toward a lower level while it is not, a fixed step per frame.
#pragma once

struct WindowFade {
    int fadeLevel = 255;
    int windowAlpha = 255;  // handed to the window at the start of the next frame
};

constexpr int ActiveAlpha = 255;
constexpr int InactiveAlpha = 159;
constexpr int FadeStep = 4;

void stepWindowFade(WindowFade& fade, bool windowActive);
