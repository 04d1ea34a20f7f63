/*
 * Moves fadeLevel one step toward the target, clamped so it cannot overshoot, then copies it to
 * windowAlpha even when nothing changed.
 */
#include "app/window_fade.h"

void stepWindowFade(WindowFade& fade, bool windowActive) {
    const int target = windowActive ? ActiveAlpha : InactiveAlpha;
    if (fade.fadeLevel > target) {
        fade.fadeLevel -= FadeStep;
        if (fade.fadeLevel < target) fade.fadeLevel = target;
    } else if (fade.fadeLevel < target) {
        fade.fadeLevel += FadeStep;
        if (fade.fadeLevel > target) fade.fadeLevel = target;
    }
    fade.windowAlpha = fade.fadeLevel;
}
