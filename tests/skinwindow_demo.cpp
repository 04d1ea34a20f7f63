// A skinned window made from a small skin drawn here, for tests in a real X
// server. It prints what happens, one line each, on standard output:
//   ready                    the window is up
//   widget INDEX X Y         a widget's handler ran (position relative to it)
//   command CODE             a command was posted to the mailbox
// Escape or a close request ends it with status 0.
//
// The skin, 240 × 140: opaque black (outside) in a 20 × 20 notch at the top
// left and a 30 × 10 notch at the bottom right, a blue-grey face elsewhere;
// the play button, 20 × 20 at (211, 82) in green, and the volume bar,
// 100 × 8 at (33, 70) in white, are the only widgets with a size.
#include <cstdio>

#include "app/command_mailbox.h"
#include "image/image.h"
#include "platform/platform.h"
#include "window/cursors.h"
#include "window/input.h"
#include "window/skin_window.h"
#include "window/widgets.h"

namespace {

constexpr int32_t skinWidth = 240;
constexpr int32_t skinHeight = 140;
constexpr uint32_t outside = 0xFF000000;
constexpr uint32_t face = 0xFF3366CC;

void fill(Image* image, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour) {
    for (int32_t y = top; y < top + height; y++)
        for (int32_t x = left; x < left + width; x++) image->pixels[y * image->width + x] = colour;
}

int32_t report(int32_t index, int32_t x, int32_t y) {
    std::printf("widget %d %d %d\n", index, x, y);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main() {
    loadCursors();
    initWidgetTable();
    Image* mask = createImage(skinWidth, skinHeight, 32);
    Image* frame = createImage(skinWidth, skinHeight, 32);
    if (!mask || !frame) return 1;
    fill(mask, 0, 0, skinWidth, skinHeight, face);
    fill(mask, 0, 0, 20, 20, outside);
    fill(mask, skinWidth - 30, skinHeight - 10, 30, 10, outside);
    const int32_t sized[] = {PlayWidget, VolumeWidget};
    for (int32_t index : sized) {
        Widget& w = widgetTable[static_cast<size_t>(index)];
        w.width = index == VolumeWidget ? 100 : 20;
        w.height = index == VolumeWidget ? 8 : 20;
        w.onPointer = report;
        fill(mask, w.left, w.top, w.width, w.height, w.hitColor);
    }
    skinMask = mask;
    fill(frame, 0, 0, skinWidth, skinHeight, face);

    SkinWindow window;
    window.create("Quorrel #1", skinWidth, skinHeight, 255, mask, outside, inputWindowProc);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        if (commandMailbox.pending.exchange(0)) {
            std::printf("command %d\n", commandMailbox.command.load());
            std::fflush(stdout);
        }
        window.constantAlpha = 255;
        window.present(frame->pixels);
    }
}
