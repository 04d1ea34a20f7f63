// A skinned window made from a small skin drawn here, for tests in a real X
// server. It prints what happens, one line each, on standard output:
//   ready PATH               the window is up, on the layered or the region path
//   widget INDEX X Y         a widget's handler ran (position relative to it)
//   request NAME             the window passed on a request: credits (a right
//                            click) or recreate (a display change)
// The re-creation request (a display change, such as a compositing manager
// starting or stopping) makes the window anew, as the player does, and says
// "ready PATH" again.
// Escape or a close request ends it with status 0. An optional argument sets
// the window's opacity (0..255, default 255), which shows where the display
// carries per-pixel alpha.
//
// The skin, 240 × 140: opaque black (outside) in a 20 × 20 notch at the top
// left and a 30 × 10 notch at the bottom right, a blue-grey face elsewhere;
// the play button, 20 × 20 at (211, 82) in green, and the volume bar,
// 100 × 8 at (33, 70) in white, are the only widgets with a size.
#include <cstdio>
#include <cstdlib>

#include "image/image.h"
#include "platform/platform.h"
#include "window/command_sink.h"
#include "window/cursor_handles.h"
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

// The demo's sink: says each request; the window is made anew by the loop,
// outside the pump the request comes from, as the player's frame loop does.
void onRequest(void* recreate, WindowRequest request) {
    const bool credits = request == WindowRequest::ShowCredits;
    std::printf("request %s\n", credits ? "credits" : "recreate");
    std::fflush(stdout);
    if (!credits) *static_cast<bool*>(recreate) = true;
}

}  // namespace

int main(int argc, char** argv) {
    int32_t opacity = argc > 1 ? std::atoi(argv[1]) : 255;
    bool recreate = false;
    PointerInput input;
    input.sink = {&recreate, onRequest};
    loadCursors(input.cursors);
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
    // The frame is transparent where the mask is outside: with per-pixel
    // alpha the notches show through; on the region path they are cut away.
    fill(frame, 0, 0, skinWidth, skinHeight, face);
    fill(frame, 0, 0, 20, 20, 0);
    fill(frame, skinWidth - 30, skinHeight - 10, 30, 10, 0);

    SkinWindow window;
    auto create = [&] {
        window.create("Quorrel #1", skinWidth, skinHeight, opacity, mask, outside, inputWindowProc, &input);
        std::printf("ready %s\n", window.layeredInUse() ? "layered" : "region");
        std::fflush(stdout);
    };
    create();
    for (;;) {
        if (recreate) {
            recreate = false;
            window.destroy();
            window.layeredAllowed = true;
            create();
        }
        window.constantAlpha = opacity;
        window.present(frame->pixels);
    }
}
