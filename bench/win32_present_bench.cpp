// What showing a frame costs the main thread on Windows, side by side in one
// run: the same frames presented on a real window the way the layer did
// before (the whole frame each time: a device bitmap made of it for every
// layered update, the whole frame copied on the region path) and through
// the layer as it is, handed only the changed rectangle. Two sequences: a
// meters-sized rectangle that changes every frame, and frames that change
// nothing. The ways take turns in rounds, so that a change of the machine's
// load falls on both alike. Prints the thread's CPU time (GetThreadTimes)
// and the wall time around the present calls, per frame, and the ratios.
//
// usage: win32_present_bench [FRAMES_PER_ROUND [ROUNDS]]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win32_window.h"

namespace {

constexpr int32_t Width = 250, Height = 152;              // the skin's size
constexpr platform::FrameRect Meters = {28, 38, 191, 46};  // both level meters

// The layered present as the layer made it before: a device bitmap of the
// whole frame for each update, made and deleted around it.
void presentWholeAsBefore(WindowHandle handle, const uint32_t* pixels, uint8_t constantAlpha) {
    PlatformWindow* window = platform::win32::recordOf(handle);
    FrameBitmapInfo info;
    platform::win32::describeFrame(&info, Width, Height);
    HBITMAP bitmap = CreateDIBitmap(window->windowDc, &info.header, CBM_INIT, pixels,
                                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    HGDIOBJ previous = SelectObject(window->memoryDc, bitmap);
    SIZE size = {Width, Height};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    window->presentCalls->updateLayeredWindow(window->hwnd, nullptr, nullptr, &size, window->memoryDc, &source, 0,
                                              &blend, ULW_ALPHA);
    SelectObject(window->memoryDc, previous);
    DeleteObject(bitmap);
}

// The region path's paint as the layer made it before: the whole frame
// copied, the window validated by the paint and again by the class's
// procedure after it.
void paintWholeAsBefore(WindowHandle handle, const uint32_t* pixels) {
    PlatformWindow* window = platform::win32::recordOf(handle);
    FrameBitmapInfo info;
    platform::win32::describeFrame(&info, Width, Height);
    StretchDIBits(window->windowDc, 0, 0, Width, Height, 0, 0, Width, Height, pixels,
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    ValidateRect(window->hwnd, nullptr);
    ValidateRect(window->hwnd, nullptr);
}

// The region path now, as the skin window takes it: a paint sent to the
// window's procedure, which paints what the frame changed.
const uint32_t* painted = nullptr;
platform::FrameChanges paintChanges;

int32_t paintingProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != WM_PAINT) return platform::defaultWindowProc(window, message, wParam, lParam);
    if (painted) platform::paintOpaque(window, painted, Width, Height, paintChanges);
    return 0;
}

void paintChanged(WindowHandle window, const uint32_t* pixels, platform::FrameChanges changes) {
    painted = pixels;
    paintChanges = changes;
    platform::sendMessage(window, WM_PAINT, 0, 0);
    paintChanges = {};
}

// The thread's CPU time, kernel and user, in 100 ns ticks.
uint64_t threadTicks() {
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto ticks = [](FILETIME t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return ticks(kernel) + ticks(user);
}

// The step in which the thread's CPU time counts (under Wine the kernel's
// clock tick), in seconds: a cost below it a frame over all the frames
// reads as 0.
double cpuStep() {
    const uint64_t start = threadTicks();
    uint64_t now = start;
    while (now == start) now = threadTicks();
    return double(now - start) * 1e-7;
}

double wallSeconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

enum class Way { WholeAsBefore, Changed };
struct Cost {
    uint64_t cpuTicks = 0;
    double wall = 0;
};

// Presents `frames` frames one way, after one whole frame that is not
// counted; `meters` says whether each frame changes the meters.
void presentRound(WindowHandle window, bool layered, Way way, bool meters, int frames,
                  const std::vector<uint32_t> (&pictures)[2], Cost* cost) {
    if (layered)
        platform::presentLayered(window, pictures[0].data(), Width, Height, 255);
    else
        paintChanged(window, pictures[0].data(), {});
    const platform::FrameChanges changed = {&Meters, meters ? 1 : 0, false};
    const uint64_t cpu = threadTicks();
    const double wall = wallSeconds();
    for (int i = 1; i <= frames; i++) {
        const uint32_t* pixels = pictures[meters ? i % 2 : 0].data();
        if (way == Way::WholeAsBefore && layered)
            presentWholeAsBefore(window, pixels, 255);
        else if (way == Way::WholeAsBefore)
            paintWholeAsBefore(window, pixels);
        else if (layered)
            platform::presentLayered(window, pixels, Width, Height, 255, changed);
        else if (changed.count > 0)  // the skin window sends no paint for a frame that changed nothing
            paintChanged(window, pixels, changed);
    }
    GdiFlush();
    cost->cpuTicks += threadTicks() - cpu;
    cost->wall += wallSeconds() - wall;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (frames < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: win32_present_bench [FRAMES_PER_ROUND [ROUNDS]]\n");
        return 2;
    }
    // Two frames of opaque pixels that differ in the meters.
    std::vector<uint32_t> pictures[2];
    for (int k = 0; k < 2; k++) {
        pictures[k].assign(Width * Height, 0xFF203040u);
        for (int32_t y = Meters.top; y < Meters.bottom; y++)
            for (int32_t x = Meters.left; x < Meters.right; x++) pictures[k][y * Width + x] = k ? 0xFF00C000u : 0xFF004000u;
    }
    const double step = cpuStep();
    std::printf("main thread's cost a frame, %d rounds of %d frames of %dx%d pixels; CPU time counts in steps of "
                "%.1f ms, %.2f us a frame\n",
                rounds, frames, Width, Height, step * 1e3, step / (double(frames) * rounds) * 1e6);
    std::printf("%-8s %-8s %12s %12s %12s %12s %10s %10s\n", "path", "frames", "before CPU", "now CPU", "before wall",
                "now wall", "CPU ratio", "wall ratio");
    for (const bool layered : {true, false}) {
        WindowHandle window = platform::createPopupWindow("Present bench", 20, 20, Width, Height, paintingProc, nullptr, 1);
        if (!window) {
            std::fprintf(stderr, "win32_present_bench: no window\n");
            return 1;
        }
        platform::setWindowLayered(window, layered);
        platform::showWindow(window, platform::ShowMode::Normal);
        platform::pumpMessages(window);
        for (const bool meters : {true, false}) {
            Cost before, now;
            for (int round = 0; round < rounds; round++) {
                presentRound(window, layered, Way::WholeAsBefore, meters, frames, pictures, &before);
                presentRound(window, layered, Way::Changed, meters, frames, pictures, &now);
                platform::pumpMessages(window);
            }
            const double count = double(frames) * rounds;
            std::printf("%-8s %-8s %10.1f us %10.1f us %10.1f us %10.1f us %10.3f %10.4f\n",
                        layered ? "layered" : "region", meters ? "meters" : "nothing",
                        double(before.cpuTicks) / count * 0.1, double(now.cpuTicks) / count * 0.1,
                        before.wall / count * 1e6, now.wall / count * 1e6,
                        before.cpuTicks > 0 ? double(now.cpuTicks) / double(before.cpuTicks) : 0.0,
                        before.wall > 0 ? now.wall / before.wall : 0.0);
        }
        platform::destroyWindow(window);
    }
    return 0;
}
