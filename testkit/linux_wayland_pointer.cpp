// A pointer of the tests' own on a wlroots compositor, through its virtual
// pointer protocol: moves to points of the output layout, presses, releases
// and clicks buttons, as the steps on the command line say, in order.
//
// Usage: linux_wayland_pointer WIDTH HEIGHT STEP...
//   WIDTH HEIGHT   the output layout's size in its own (logical) pixels
//   move X Y       the pointer to that point of the layout
//   press|release|click left|right
//   pause MS       waits that many milliseconds
// Each step reaches the compositor before the next one is sent, and a step
// is followed by a pause of 60 ms, so that a client sees each step in a
// frame of its own. Exits 1 with a line on standard error when a step
// cannot be made.

#include "testkit/linux_wayland_globals.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int StepPauseMs = 60;

uint32_t nowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool parseNumber(const char* text, uint32_t& out) {
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > 0xFFFFFFu) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool parseButton(const char* text, uint32_t& out) {
    if (std::strcmp(text, "left") == 0) out = BTN_LEFT;
    else if (std::strcmp(text, "right") == 0) out = BTN_RIGHT;
    else return false;
    return true;
}

void button(zwlr_virtual_pointer_v1* pointer, uint32_t code, bool down) {
    zwlr_virtual_pointer_v1_button(pointer, nowMs(), code,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
}

// Makes the steps from argv[i] on; returns the index of a step it cannot
// read, or 0 when all were made.
int runSteps(wl_display* display, zwlr_virtual_pointer_v1* pointer, uint32_t width, uint32_t height,
             int argc, char** argv) {
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        uint32_t a = 0, b = 0;
        if (step == "move" && i + 2 < argc && parseNumber(argv[i + 1], a) && parseNumber(argv[i + 2], b) &&
            a < width && b < height) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMs(), a, b, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
            i += 2;
        } else if ((step == "press" || step == "release" || step == "click") && i + 1 < argc &&
                   parseButton(argv[i + 1], a)) {
            if (step != "release") button(pointer, a, true);
            if (step == "click") {
                wl_display_roundtrip(display);
                std::this_thread::sleep_for(std::chrono::milliseconds(StepPauseMs));
            }
            if (step != "press") button(pointer, a, false);
            i += 1;
        } else if (step == "pause" && i + 1 < argc && parseNumber(argv[i + 1], a)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(a));
            i += 1;
        } else {
            return i;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "the compositor went away at step %d\n", i);
            return i;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(StepPauseMs));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t width = 0, height = 0;
    if (argc < 3 || !parseNumber(argv[1], width) || !parseNumber(argv[2], height) || width == 0 || height == 0) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT STEP... (see the source's head)\n", argv[0]);
        return 1;
    }
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
    wl_display* display = testkit::connectAndBind(
        {{&zwlr_virtual_pointer_manager_v1_interface, 1, reinterpret_cast<void**>(&manager)}});
    if (display == nullptr || !testkit::haveGlobal(manager, "virtual pointer manager")) return 1;
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);
    int bad = runSteps(display, pointer, width, height, argc, argv);
    if (bad != 0) std::fprintf(stderr, "cannot make the step \"%s\" (argument %d)\n", argv[bad], bad);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return bad == 0 ? 0 : 1;
}
