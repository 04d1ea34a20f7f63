// Showing frames on real windows (under Wine in the test run): after a whole
// frame, a frame that changed some rectangles shows exactly those, clipped to
// the frame, and a frame that changed nothing sends nothing to the system.
// What the window shows is read back from the screen; what was sent, through
// a table of the present operations that notes each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/premultiplied.h"
#include "platform/win32_window.h"
#include "testkit/win32_screen_picture.h"

namespace {

using platform::FrameChanges;
using platform::FrameRect;

constexpr int32_t Width = 40, Height = 30;

std::vector<std::string> sent;  // the calls noted, in order

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

BOOL WINAPI notedUpdate(HWND hwnd, HDC screen, POINT* place, SIZE* size, HDC source, POINT* point, COLORREF key,
                        BLENDFUNCTION* blend, DWORD flags) {
    sent.push_back("update alpha " + std::to_string(blend->SourceConstantAlpha));
    return platform::win32::systemPresentCalls().updateLayeredWindow(hwnd, screen, place, size, source, point,
                                                                     key, blend, flags);
}

BOOL WINAPI notedIndirect(HWND hwnd, const UPDATELAYEREDWINDOWINFO* info) {
    sent.push_back("indirect " + (info->prcDirty ? rectText(*info->prcDirty) : std::string("whole")) + " alpha " +
                   std::to_string(info->pblend->SourceConstantAlpha));
    return platform::win32::systemPresentCalls().updateLayeredWindowIndirect(hwnd, info);
}

int WINAPI notedStretch(HDC target, int left, int top, int width, int height, int sourceLeft, int sourceTop,
                        int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                        DWORD operation) {
    sent.push_back("paint " + rectText({left, top, left + width, top + height}));
    return platform::win32::systemPresentCalls().stretchDIBits(target, left, top, width, height, sourceLeft,
                                                               sourceTop, sourceWidth, sourceHeight, bits, info,
                                                               usage, operation);
}

const PresentCalls noted = {notedUpdate, notedIndirect, notedStretch};
const PresentCalls notedWithoutIndirect = {notedUpdate, nullptr, notedStretch};

// The frame a region window paints, as the skin window does: the changes
// of the frame the player sends a paint for, whole for the system's paints.
const std::vector<uint32_t>* painted = nullptr;
FrameChanges paintChanges;

int32_t paintsLikeTheSkin(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != WM_PAINT) return platform::defaultWindowProc(window, message, wParam, lParam);
    if (painted && !(GetWindowLongA(platform::win32::recordOf(window)->hwnd, GWL_EXSTYLE) & WS_EX_LAYERED))
        platform::paintOpaque(window, painted->data(), Width, Height, paintChanges);
    return 0;
}

// A frame of opaque pixels, each of its own colour; `seed` makes another.
std::vector<uint32_t> pattern(uint32_t seed) {
    std::vector<uint32_t> frame(Width * Height);
    for (int32_t y = 0; y < Height; y++)
        for (int32_t x = 0; x < Width; x++)
            frame[y * Width + x] = 0xFF000000u | ((seed * 37 + x * 6) & 0xFF) << 16 | (y * 8) << 8 | (seed & 0xFF);
    return frame;
}

// `shown` with the pixels of `next` inside `rects`.
std::vector<uint32_t> withRects(std::vector<uint32_t> shown, const std::vector<uint32_t>& next,
                                const std::vector<FrameRect>& rects) {
    for (const FrameRect& r : rects)
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, Height); y++)
            for (int32_t x = std::max(r.left, 0); x < std::min(r.right, Width); x++)
                shown[y * Width + x] = next[y * Width + x];
    return shown;
}

// The frame as the screen shows it: enlarged, colour weighted by the
// window's opacity. Under Wine without a compositing manager a layered
// window shows its premultiplied colour over black.
std::vector<uint32_t> onScreen(const std::vector<uint32_t>& frame, int32_t scale, uint8_t alpha) {
    std::vector<uint32_t> screen(Width * scale * Height * scale);
    for (size_t i = 0; i < screen.size(); i++) {
        const size_t x = i % (Width * scale) / scale, y = i / (Width * scale) / scale;
        screen[i] = platform::weightPremultiplied(frame[y * Width + x], alpha) & 0xFFFFFF;
    }
    return screen;
}

// How the window's pixels on the screen differ from `frame` as shown at
// `scale` and `alpha`, once they no longer do (within a few seconds), else
// at the last look.
std::string shownDifference(WindowHandle window, const std::vector<uint32_t>& frame, int32_t scale,
                            uint8_t alpha) {
    const std::vector<uint32_t> expected = onScreen(frame, scale, alpha);
    const int step = alpha == 255 ? 0 : 1;
    std::string found;
    for (int tries = 0; tries < 300; tries++) {
        platform::pumpMessages(window);
        found = pictureDifference(readScreenPicture(platform::win32::recordOf(window)->hwnd), expected,
                                  Width * scale, step);
        if (found.empty()) break;
        Sleep(10);
    }
    return found;
}

// A window of 40 × 30 skin pixels out of the way of others, on top, at
// `scale`, its present operations noted.
WindowHandle makeWindow(bool layered, int32_t scale, const PresentCalls* calls) {
    painted = nullptr;
    WindowHandle window = platform::createPopupWindow("Present test", 700, 560, Width, Height, paintsLikeTheSkin,
                                                      nullptr, 1);
    if (!window) return nullptr;
    PlatformWindow* record = platform::win32::recordOf(window);
    platform::setWindowLayered(window, layered);
    if (scale != record->scale) {
        RECT suggested = {700, 560, 700 + Width * scale, 560 + Height * scale};
        SendMessageA(record->hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(96 * scale, 96 * scale),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    SetWindowPos(record->hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    platform::showWindow(window, platform::ShowMode::Normal);
    platform::pumpMessages(window);
    record->presentCalls = calls;
    return window;
}

void present(WindowHandle window, bool layered, const std::vector<uint32_t>& frame, uint8_t alpha,
             const std::vector<FrameRect>& rects, bool whole) {
    const FrameChanges changes = {rects.data(), static_cast<int32_t>(rects.size()), whole};
    if (layered) {
        platform::presentLayered(window, frame.data(), Width, Height, alpha, changes);
        return;
    }
    painted = &frame;
    paintChanges = changes;
    platform::sendMessage(window, WM_PAINT, 0, 0);
    paintChanges = {};
}

struct Path {
    const char* name;
    bool layered;
    int32_t scale;
    const PresentCalls* calls;
    // What one frame of the rectangle {5, 4, 17, 11} sends; then one of
    // {-5, -5, 3, 2} and {30, -4, 45, 6}, reaching out of the frame.
    std::vector<std::string> oneRect;
    std::vector<std::string> outside;
};

const Path paths[] = {
    {"layered", true, 1, &noted, {"indirect 5,4,17,11 alpha 255"}, {"indirect 0,0,40,6 alpha 255"}},
    {"layered at scale 2", true, 2, &noted, {"indirect 10,8,34,22 alpha 255"}, {"indirect 0,0,80,12 alpha 255"}},
    {"layered without the indirect update", true, 2, &notedWithoutIndirect, {"update alpha 255"},
     {"update alpha 255"}},
    {"region", false, 1, &noted, {"paint 5,4,17,11"}, {"paint 0,0,3,2", "paint 30,0,40,6"}},
    {"region at scale 2", false, 2, &noted, {"paint 10,8,34,22"}, {"paint 0,0,6,4", "paint 60,0,80,12"}},
};

TEST(Win32Present, AFrameShowsOnlyTheRectanglesItChanged) {
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        WindowHandle window = makeWindow(path.layered, path.scale, path.calls);
        ASSERT_NE(window, nullptr);
        const std::vector<uint32_t> first = pattern(1);
        present(window, path.layered, first, 255, {}, true);
        EXPECT_EQ(shownDifference(window, first, path.scale, 255), "");

        // Every pixel of the next frame differs, yet only the rectangle shows:
        // outside it the window keeps the frame before.
        sent.clear();
        const std::vector<FrameRect> oneRect = {{5, 4, 17, 11}};
        const std::vector<uint32_t> second = pattern(2);
        present(window, path.layered, second, 255, oneRect, false);
        EXPECT_EQ(sent, path.oneRect);
        std::vector<uint32_t> shown = withRects(first, second, oneRect);
        EXPECT_EQ(shownDifference(window, shown, path.scale, 255), "");

        sent.clear();
        present(window, path.layered, second, 255, {}, false);
        EXPECT_EQ(sent, std::vector<std::string>{}) << "a frame that changed nothing";
        EXPECT_EQ(pictureDifference(readScreenPicture(platform::win32::recordOf(window)->hwnd),
                                    onScreen(shown, path.scale, 255), Width * path.scale, 0),
                  "");

        sent.clear();
        const std::vector<FrameRect> outside = {{-5, -5, 3, 2}, {30, -4, 45, 6}, {50, 40, 60, 50}};
        const std::vector<uint32_t> third = pattern(3);
        present(window, path.layered, third, 255, outside, false);
        EXPECT_EQ(sent, path.outside);
        shown = withRects(shown, third, outside);
        EXPECT_EQ(shownDifference(window, shown, path.scale, 255), "");
        platform::destroyWindow(window);
    }
}

// A new opacity alone weighs every pixel shown: it is sent without a
// changed rectangle, and a repeat of it sends nothing again.
TEST(Win32Present, ANewOpacityAloneIsShown) {
    const struct {
        const char* name;
        const PresentCalls* calls;
        std::vector<std::string> fade, rectAfter;
    } cases[] = {
        {"indirect", &noted, {"indirect whole alpha 128"}, {"indirect 5,4,17,11 alpha 128"}},
        {"without the indirect update", &notedWithoutIndirect, {"update alpha 128"}, {"update alpha 128"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHandle window = makeWindow(true, 1, c.calls);
        ASSERT_NE(window, nullptr);
        const std::vector<uint32_t> first = pattern(1);
        present(window, true, first, 255, {}, true);
        EXPECT_EQ(shownDifference(window, first, 1, 255), "");
        sent.clear();
        present(window, true, first, 128, {}, false);
        EXPECT_EQ(sent, c.fade);
        EXPECT_EQ(shownDifference(window, first, 1, 128), "");
        sent.clear();
        present(window, true, first, 128, {}, false);
        EXPECT_EQ(sent, std::vector<std::string>{}) << "the same opacity again";
        const std::vector<FrameRect> oneRect = {{5, 4, 17, 11}};
        const std::vector<uint32_t> second = withRects(first, pattern(2), oneRect);
        present(window, true, second, 128, oneRect, false);
        EXPECT_EQ(sent, c.rectAfter);
        EXPECT_EQ(shownDifference(window, second, 1, 128), "");
        platform::destroyWindow(window);
    }
}

// Where the window's own picture is no longer the last frame, the next frame
// shows whole, whatever rectangles it names; on the region path, where the
// system marked the window for painting, with the system's paint that
// follows at the next pump.
TEST(Win32Present, AWindowThatLostItsPictureIsShownWhole) {
    const auto rescale = [](WindowHandle window) {
        RECT suggested = {700, 560, 700 + Width * 2, 560 + Height * 2};
        SendMessageA(platform::win32::recordOf(window)->hwnd, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192),
                     reinterpret_cast<LPARAM>(&suggested));
    };
    const auto paintedOver = [](WindowHandle window) {
        PlatformWindow* record = platform::win32::recordOf(window);
        RECT all = {0, 0, Width, Height};
        FillRect(record->windowDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        InvalidateRect(record->hwnd, nullptr, FALSE);
    };
    const auto layeredAgain = [](WindowHandle window) {
        platform::setWindowLayered(window, false);
        platform::setWindowLayered(window, true);
    };
    const struct {
        const char* name;
        bool layered;
        void (*lose)(WindowHandle);
        int32_t scale;  // after the loss
        std::vector<std::string> sentAtOnce;
    } cases[] = {
        {"layered, rescaled", true, rescale, 2, {"indirect whole alpha 255"}},
        {"layered, made layered again", true, layeredAgain, 1, {"indirect whole alpha 255"}},
        {"region, rescaled", false, rescale, 2, {"paint 0,0,80,60"}},
        {"region, painted over and invalid", false, paintedOver, 1, {"paint 5,4,17,11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHandle window = makeWindow(c.layered, 1, &noted);
        ASSERT_NE(window, nullptr);
        const std::vector<uint32_t> first = pattern(1);
        present(window, c.layered, first, 255, {}, true);
        EXPECT_EQ(shownDifference(window, first, 1, 255), "");
        c.lose(window);
        sent.clear();
        const std::vector<uint32_t> second = pattern(2);
        present(window, c.layered, second, 255, {{5, 4, 17, 11}}, false);
        EXPECT_EQ(sent, c.sentAtOnce);
        EXPECT_EQ(shownDifference(window, second, c.scale, 255), "");
        platform::destroyWindow(window);
    }
}

}  // namespace
